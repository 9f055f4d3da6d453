/*
 * Exact equality holds here because small whole numbers square and add without rounding.
 */
#include "game/core/VectorUtils.h"

#include <gtest/gtest.h>

using Kestrune::VectorUtils;

TEST(VectorUtilsTest, SquaredDistanceHasNoRoot)
{
    EXPECT_EQ(VectorUtils::SquaredDistance(engine::Vector2{1.0f, 2.0f}, engine::Vector2{4.0f, 6.0f}), 25.0f);
    EXPECT_EQ(VectorUtils::SquaredDistance(engine::Vector3{1.0f, 2.0f, 3.0f}, engine::Vector3{2.0f, 4.0f, 6.0f}), 14.0f);
    EXPECT_EQ(VectorUtils::SquaredDistance(engine::Vector2{-3.0f, 0.0f}, engine::Vector2{-3.0f, 0.0f}), 0.0f);
    // Breaks the build, not the run, once the function can't be evaluated at compile time.
    static_assert(VectorUtils::SquaredDistance(engine::Vector2{0.0f, 0.0f}, engine::Vector2{3.0f, 4.0f}) == 25.0f);
}
