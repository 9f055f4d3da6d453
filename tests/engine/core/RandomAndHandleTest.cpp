/*
 * Checks that random ranges repeat and stay bounded, that a registry tells a reused slot from its
 * former holder, and which way a rotation turns.
 */
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(Random, ASeedRepeatsTheSequenceAndRangesStayInBounds)
{
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(engine::Random::Range(0, 1000));
        return v;
    };
    engine::Random::Seed(42);
    const auto first = draw();
    // Seeding again restarts the sequence, so the next 20 draws must equal the first 20.
    engine::Random::Seed(42);
    EXPECT_EQ(draw(), first);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int n = engine::Random::Range(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        seen.insert(n);
        const float f = engine::Random::Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    // The upper end is left out for integers: -2, -1, 0, 1 and 2 make five values, and 2000 draws
    // are ample to meet each.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(engine::Random::Range(7, 7), 7) << "an empty range gives its lower end";
    EXPECT_EQ(engine::Random::Range(7, 2), 7);
}

TEST(ObjectRegistry, AReleasedSlotIsReusedWithANewGeneration)
{
    engine::ObjectRegistry registry;
    int a = 0;
    int b = 0;
    const engine::Handle ha = registry.Allocate(&a);
    EXPECT_EQ(registry.Get(ha), &a);
    registry.Release(ha);
    registry.Release(ha); // twice is harmless
    const engine::Handle hb = registry.Allocate(&b);
    EXPECT_EQ(hb.index, ha.index);
    EXPECT_NE(hb.generation, ha.generation);
    // Both handles share an index, so only the generation keeps the old one from reaching b.
    EXPECT_EQ(registry.Get(ha), nullptr);
    EXPECT_EQ(registry.Get(hb), &b);
    EXPECT_FALSE(registry.IsAlive(engine::Handle{}));
    EXPECT_EQ(registry.LiveCount(), 1u);
}

TEST(Math, RotateTurnsCounterClockwise)
{
    // Clockwise would give (0, -1). The tolerance absorbs float rounding of the angle.
    const engine::Vector2 r = engine::math::Rotate({1, 0}, 90.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}
