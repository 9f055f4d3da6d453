#include "game/menus/InteractionSpacer.h"
#include "game/menus/TimeSpacer.h"

#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Call {
    double at;     // real time of the call, seconds
    bool expected; // the answer
};

// Moves the world's real-time clock to `at` in one frame (so the reading is exact).
void MoveTo(test::World& world, double at)
{
    const double now = world.Clock().RealTime();
    world.StepBy(at - now);
}

class SpacerTest : public ::testing::Test {
protected:
    test::World world;
};

TEST(InteractionSpacerTest, InteractionsCloserThanTheGapAreDroppedAndDoNotMoveTheMark)
{
    struct Case {
        const char* name;
        std::vector<Call> calls; // IsTooNarrow answers
    };
    const std::vector<Case> cases = {
        // The first interaction after start is accepted.
        {"first", {{0.0, false}}},
        // The third is measured from the first: the dropped one moved nothing.
        {"0.0 0.2 0.35", {{0.0, false}, {0.2, true}, {0.35, false}}},
        // Exactly the gap is accepted (strict comparison).
        {"exactly 0.3", {{0.5, false}, {0.8, false}, {1.1, false}}},
        {"just under", {{1.0, false}, {1.29, true}, {1.31, false}}},
        // A second interaction within the same frame is dropped.
        {"same frame", {{2.0, false}, {2.0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::World fresh;
        for (const Call& call : c.calls) {
            MoveTo(fresh, call.at);
            EXPECT_EQ(InteractionSpacer::IsTooNarrow(), call.expected) << "at " << call.at;
        }
    }
}

TEST_F(SpacerTest, ExactGapAfterSixtiethsOfASecondIsAccepted)
{
    // Eighteen frames of 1/60 s add up to a little less than 0.3 in doubles.
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    world.Step(17);
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
    world.Step(1);
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
}

TEST_F(SpacerTest, BlockDropsEverythingWithoutMovingTheMark)
{
    MoveTo(world, 1.0);
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
    MoveTo(world, 1.2);
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
    MoveTo(world, 2.0);
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
    hold.Release();
    // Measured from the interaction at 1.0, not from the blocked ones.
    MoveTo(world, 2.1);
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
}

TEST_F(SpacerTest, GameTimeScaleDoesNotChangeTheGap)
{
    world.Clock().SetTimeScale(0.0f);
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    MoveTo(world, 0.3);
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    world.Clock().SetTimeScale(10.0f);
    MoveTo(world, 0.35);
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
}

TEST_F(SpacerTest, TimeSlotsOpenAtTheirEnd)
{
    const std::vector<Call> calls = {{0.0, true}, {0.5, false}, {1.0, true}, {1.999, false}, {2.0, true}};
    for (const Call& call : calls) {
        MoveTo(world, call.at);
        EXPECT_EQ(TimeSpacer::IsTimeSlotOpen(1.0f), call.expected) << "at " << call.at;
    }
}

TEST_F(SpacerTest, TimeSpacerAndInteractionSpacerShareNothing)
{
    InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
    EXPECT_TRUE(TimeSpacer::IsTimeSlotOpen(5.0f));
    hold.Release();
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    MoveTo(world, 0.1);
    EXPECT_FALSE(TimeSpacer::IsTimeSlotOpen(0.05f));
    // A zero-length slot opens again on the next call.
    MoveTo(world, 5.0);
    EXPECT_TRUE(TimeSpacer::IsTimeSlotOpen(0.0f));
    EXPECT_TRUE(TimeSpacer::IsTimeSlotOpen(0.0f));
}

TEST_F(SpacerTest, TheBlockStandsUntilEveryHoldHasLetGo)
{
    InteractionSpacer::Hold first = InteractionSpacer::BlockInteractions();
    InteractionSpacer::Hold second = InteractionSpacer::BlockInteractions();
    first.Release();
    EXPECT_TRUE(InteractionSpacer::Blocked()) << "the second hold still blocks";
    first.Release();
    EXPECT_TRUE(InteractionSpacer::Blocked()) << "a second release of the first gives back nothing";

    // Moving hands the hold over: the moved-from hold gives back nothing, the new one does.
    InteractionSpacer::Hold moved = std::move(second);
    EXPECT_FALSE(second.Held());
    second.Release();
    EXPECT_TRUE(InteractionSpacer::Blocked());
    moved.Release();
    EXPECT_FALSE(InteractionSpacer::Blocked());

    // A hold assigned over a held one lets go of the one it replaces.
    InteractionSpacer::Hold slot = InteractionSpacer::BlockInteractions();
    slot = InteractionSpacer::BlockInteractions();
    EXPECT_TRUE(InteractionSpacer::Blocked());
    slot = InteractionSpacer::Hold();
    EXPECT_FALSE(InteractionSpacer::Blocked());

    // A hold let go with its owner.
    {
        struct Owner {
            InteractionSpacer::Hold hold = InteractionSpacer::BlockInteractions();
        };
        auto owner = std::make_unique<Owner>();
        EXPECT_TRUE(InteractionSpacer::Blocked());
        owner.reset();
        EXPECT_FALSE(InteractionSpacer::Blocked());
    }
}

TEST(SpacerWorlds, ANewWorldStartsWithTheStateOfProgramStart)
{
    // Taken in one world and let go in the next: it must not lift a block of the new world.
    InteractionSpacer::Hold survivor;
    {
        test::World world;
        survivor = InteractionSpacer::BlockInteractions();
        EXPECT_TRUE(TimeSpacer::IsTimeSlotOpen(100.0f));
    }
    test::World world;
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
    EXPECT_TRUE(TimeSpacer::IsTimeSlotOpen(100.0f));

    InteractionSpacer::Hold current = InteractionSpacer::BlockInteractions();
    survivor.Release();
    EXPECT_TRUE(InteractionSpacer::Blocked());
    current.Release();
    EXPECT_FALSE(InteractionSpacer::Blocked());
}

} // namespace
