/*
 * Feeds frame durations straight into a Clock and checks game time against real time.
 */
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Clock, GameTimeFollowsTheScaleRealTimeDoesNotAndBadDurationsCountAsZero)
{
    engine::Clock clock;
    EXPECT_EQ(clock.TargetFrameRate(), 60);
    clock.Sample(0.1);
    clock.SetTimeScale(0.5f);
    clock.Sample(0.2);
    // 0.1 at full speed plus 0.2 at half speed gives 0.2; real time adds the plain durations.
    EXPECT_DOUBLE_EQ(clock.GameTime(), 0.2);
    EXPECT_DOUBLE_EQ(clock.RealTime(), 0.3);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.2f);
    clock.SetTimeScale(-3.0f);
    EXPECT_EQ(clock.TimeScale(), 0.0f);
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN()}) {
        clock.Sample(bad);
        EXPECT_EQ(clock.DeltaTime(), 0.0f);
    }
    EXPECT_DOUBLE_EQ(clock.RealTime(), 0.3);
    // The two bad samples add no time but still count as frames.
    EXPECT_EQ(clock.FrameCount(), 4u);
}
