// When frames are due: a late frame is followed at once on the same schedule, so frames that
// take a little more than a period run back to back instead of every other period.
#include "FrameSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t PERIOD = 10;

// The times the frames start at when each lasts the given ticks and the loop waits until the
// next is due.
std::vector<std::uint64_t> Starts(const std::vector<std::uint64_t>& durations)
{
    FrameSchedule schedule;
    std::vector<std::uint64_t> starts;
    std::uint64_t t = 100;
    for (const std::uint64_t d : durations) {
        starts.push_back(t);
        const std::uint64_t end = t + d;
        t = std::max(end, schedule.Next(t, end, PERIOD));
    }
    return starts;
}

TEST(FrameScheduleTest, FramesStartOnTheScheduleAndALateOneCostsOnlyItsLateness)
{
    struct Case {
        const char* what;
        std::vector<std::uint64_t> durations;
        std::vector<std::uint64_t> starts;
    };
    const Case cases[] = {
        {"short frames wait for their period", {3, 4, 9, 1}, {100, 110, 120, 130}},
        // The frame after a late one starts at once; the one after that is back on time.
        {"one late frame", {3, 14, 2, 2}, {100, 110, 124, 130}},
        // A frame of 1.2 periods each: back to back (the rate the frames cost), until a whole
        // period behind, where a new schedule starts rather than a burst to catch up.
        {"frames a little longer than a period", {12, 12, 12, 12, 12, 12, 12}, {100, 112, 124, 136, 148, 160, 172}},
        {"a long stall", {35, 2, 2}, {100, 135, 145}},
    };
    for (const Case& c : cases) EXPECT_EQ(Starts(c.durations), c.starts) << c.what;
}

TEST(FrameScheduleTest, ARestartCountsFromTheNextFramesStart)
{
    FrameSchedule schedule;
    EXPECT_EQ(schedule.Next(100, 103, PERIOD), 110u);
    schedule.Restart();
    EXPECT_EQ(schedule.Next(500, 502, 50), 550u);
    EXPECT_EQ(schedule.Next(550, 560, 50), 600u);
}

} // namespace
