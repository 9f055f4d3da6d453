#pragma once

#include <cstdint>

// When the next frame is due, on a fixed schedule one period apart, so that the average rate
// stays exact whatever the waits round to. A frame that ends after the next one was due is
// followed at once and the schedule kept, so a late frame costs only its own lateness rather
// than a whole period more (which would halve the rate of frames that take a little longer
// than a period); a loop that has fallen more than a period behind starts a new schedule from
// now instead of rushing through the frames it missed. Times are in any one clock's ticks.
class FrameSchedule {
public:
    // As a frame ends: `start` when it began, `now` the time, `period` the ticks a frame;
    // returns when the next frame is due (at or before `now`: at once).
    std::uint64_t Next(std::uint64_t start, std::uint64_t now, std::uint64_t period);
    // The next frame starts a new schedule from its own start (the rate changed).
    void Restart() { _due = 0; }

private:
    std::uint64_t _due = 0; // when the frame that is ending was due; 0 before the first
};
