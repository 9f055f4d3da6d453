#pragma once

// A time-slot throttle for callers that want to act at most once per given number of seconds:
// the first call opens a slot and answers true, later calls answer false until the slot has run
// out. Independent of InteractionSpacer; time is the engine's real-time clock.
class TimeSpacer {
public:
    // True when no slot is running: a new one of slotTime seconds begins. False while one lasts.
    static bool IsTimeSlotOpen(float slotTime);

    // Back to the state at program start (between test worlds).
    static void ResetStatics();

private:
    // Real time at which the next slot opens.
    static inline float _nextInteractionTime = -1.0f;
};
