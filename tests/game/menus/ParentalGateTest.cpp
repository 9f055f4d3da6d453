#include "game/menus/ParentalGate.h"

#include "DialogWorld.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::PointerEventType;
using engine::Vector2;

// A gate of 440x440 canvas units in the middle of a 2048x1536 screen (one unit is one pixel),
// with counters for its two actions.
class ParentalGateTest : public ::testing::Test {
protected:
    ParentalGateTest()
    {
        engine::SceneObject& object = engine::CreateUiObject(dialogs.world.Scene(), "Gate", &dialogs.CanvasObject());
        engine::RectTransform::On(object).Place({0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 440.0f});
        object.AddComponent<engine::Image>();
        trigger = &object.AddComponent<engine::EventTrigger>();
        gate = &object.AddComponent<ParentalGate>(*trigger);
        gate->Initialize();
        gate->SetCallbacks([this] { ++opened; }, [this] { ++closed; });
        dialogs.world.Step();
    }

    test::World& World() { return dialogs.world; }
    // Seconds of game time until just past the moment a hold begun now completes.
    static double PastHoldTime() { return ParentalGate::HOLD_TIME + 2 * test::World::FRAME; }

    test::DialogWorld dialogs;
    engine::EventTrigger* trigger = nullptr;
    ParentalGate* gate = nullptr;
    int opened = 0;
    int closed = 0;
    const Vector2 centre{1024.0f, 768.0f};
};

TEST_F(ParentalGateTest, InitializeAddsSixEntriesInOrder)
{
    const std::vector<PointerEventType> expected = {PointerEventType::PointerClick, PointerEventType::PointerDown,
        PointerEventType::PointerEnter, PointerEventType::PointerUp, PointerEventType::PointerExit,
        PointerEventType::Drag};
    ASSERT_EQ(trigger->Triggers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(trigger->Triggers[i].EventID, expected[i]) << i;
}

TEST_F(ParentalGateTest, AStillHoldOpensOnceWithOneClickAndHoldingOnOpensNothingMore)
{
    World().TouchDown(0, centre);
    World().Step();
    ASSERT_TRUE(gate->IsHolding());
    World().Advance(ParentalGate::HOLD_TIME - 3 * test::World::FRAME);
    EXPECT_EQ(opened, 0);
    World().Advance(5 * test::World::FRAME);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialogs.Clicks(), 1);
    EXPECT_FALSE(gate->IsHolding());

    World().Advance(2 * ParentalGate::HOLD_TIME);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialogs.Clicks(), 1);
    // Lifting the finger afterwards is a tap like any other.
    World().TouchUp(0, centre);
    World().Step();
    EXPECT_EQ(gate->TapCount(), 1);
    EXPECT_EQ(dialogs.Clicks(), 2);
    EXPECT_EQ(closed, 0);
}

TEST_F(ParentalGateTest, AReleaseJustBeforeTheHoldTimeOpensNothingAndCountsAsATap)
{
    World().TouchDown(0, centre);
    World().Step();
    World().Advance(ParentalGate::HOLD_TIME - 2 * test::World::FRAME);
    World().TouchUp(0, centre);
    World().Step();
    EXPECT_FALSE(gate->IsHolding());
    World().Advance(PastHoldTime());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(gate->TapCount(), 1);
    EXPECT_EQ(dialogs.Clicks(), 1);
}

TEST_F(ParentalGateTest, AFingerThatKeepsMovingNeverOpensItAndOpensItOneHoldTimeAfterItRests)
{
    World().TouchDown(0, centre);
    World().Step();
    // Back and forth by 60 pixels: past the drag threshold, and every step beyond the tolerance.
    const Vector2 other = centre + Vector2{60.0f, 0.0f};
    const int frames = static_cast<int>(2 * ParentalGate::HOLD_TIME / test::World::FRAME);
    for (int i = 0; i < frames; ++i) {
        World().TouchMove(0, i % 2 == 0 ? other : centre);
        World().Step();
    }
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(gate->IsHolding());

    // At rest now; small trembling within the tolerance does not restart the time.
    const Vector2 rest = frames % 2 == 0 ? centre : other;
    for (int i = 0; i < 30; ++i) {
        World().TouchMove(0, rest + Vector2{i % 2 == 0 ? 8.0f : -6.0f, 5.0f});
        World().Step();
    }
    World().Advance(ParentalGate::HOLD_TIME - 35 * test::World::FRAME);
    EXPECT_EQ(opened, 0);
    World().Advance(10 * test::World::FRAME);
    EXPECT_EQ(opened, 1);
}

TEST_F(ParentalGateTest, SlidingOffTheAreaEndsTheHoldAndMovingOrRestingOutsideBeginsNone)
{
    World().TouchDown(0, centre);
    World().Step();
    // Off the area: the drags that follow the finger out there begin no hold.
    const Vector2 outside = centre + Vector2{400.0f, 0.0f};
    World().TouchMove(0, outside);
    World().Step();
    EXPECT_FALSE(gate->IsHolding());
    World().TouchMove(0, outside + Vector2{0.0f, 100.0f});
    World().Step();
    EXPECT_FALSE(gate->IsHolding());
    World().Advance(PastHoldTime());
    EXPECT_EQ(opened, 0);

    // Back on the area the finger holds again.
    World().TouchMove(0, centre);
    World().Step();
    EXPECT_TRUE(gate->IsHolding());
    World().TouchUp(0, centre);
    World().Step();
    EXPECT_FALSE(gate->IsHolding());
    EXPECT_EQ(opened, 0);
}

TEST_F(ParentalGateTest, AFingerPressedBesideTheAreaBeginsAHoldWhenItSlidesOnto)
{
    const Vector2 outside = centre + Vector2{-400.0f, 0.0f};
    World().TouchDown(0, outside);
    World().Step();
    EXPECT_FALSE(gate->IsHolding());
    World().TouchMove(0, centre);
    World().Step();
    EXPECT_TRUE(gate->IsHolding());
    World().Advance(PastHoldTime());
    EXPECT_EQ(opened, 1);
}

TEST_F(ParentalGateTest, TapSeries)
{
    const double window = ParentalGate::TAP_WINDOW;
    struct Case {
        const char* name;
        double gap; // seconds between the starts of two taps (one tap lasts two frames)
        int taps;
        int closes;
        int tapCountAfter;
    };
    const Case cases[] = {
        {"taps just within the window", window - 3 * test::World::FRAME, ParentalGate::TAP_COUNT, 1, 0},
        {"one more tap starts a new series", window - 3 * test::World::FRAME, ParentalGate::TAP_COUNT + 1, 1, 1},
        {"pauses longer than the window", window + 6 * test::World::FRAME, ParentalGate::TAP_COUNT, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        closed = 0;
        World().Advance(1.0); // well past any earlier series
        const int clicksBefore = dialogs.Clicks();
        for (int i = 0; i < c.taps; ++i) {
            dialogs.Tap(centre);
            World().Advance(c.gap - 2 * test::World::FRAME);
        }
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(gate->TapCount(), c.tapCountAfter);
        EXPECT_EQ(dialogs.Clicks() - clicksBefore, c.taps);
        EXPECT_EQ(opened, 0);
    }
}

TEST_F(ParentalGateTest, AHoldEndedByTheOwnerOrPausedByHidingDoesNotCompleteLater)
{
    World().TouchDown(0, centre);
    World().Step();
    World().Advance(1.0);
    gate->ResetTargetHoldTime();
    World().Advance(PastHoldTime());
    EXPECT_EQ(opened, 0);
    World().TouchUp(0, centre);
    World().Step();

    // Hidden, the gate does not check a running hold at all.
    World().TouchDown(0, centre);
    World().Step();
    gate->Owner().SetActive(false);
    World().Advance(PastHoldTime());
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(gate->IsHolding());
}

TEST_F(ParentalGateTest, EventsWithoutPointerDataBeginNoHold)
{
    engine::BaseEventData plain;
    for (engine::EventTrigger::Entry& entry : trigger->Triggers) entry.Callback.Invoke(plain);
    EXPECT_FALSE(gate->IsHolding());
    // The click entry still counted its tap, as a click does not read the data.
    EXPECT_EQ(gate->TapCount(), 1);
}

} // namespace

namespace {

// Only one finger holds the gate: a second finger anywhere, landing with the first or later,
// ends the hold, and the finger left behind begins none until every finger has lifted.
TEST_F(ParentalGateTest, ASecondFingerAnywhereCancelsTheHold)
{
    struct Case {
        const char* name;
        double secondAfter; // seconds after the first finger
        Vector2 second;
    };
    const Case cases[] = {
        {"a palm: both at once on the gate", 0.0, {1100.0f, 800.0f}},
        {"half a second later on the gate", 0.5, {1100.0f, 800.0f}},
        {"later, far from the gate", 2.0, {100.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World().TouchDown(0, centre);
        if (c.secondAfter > 0.0) {
            World().Step();
            World().Advance(c.secondAfter);
            EXPECT_TRUE(gate->IsHolding());
        }
        World().TouchDown(1, c.second);
        World().Step();
        EXPECT_FALSE(gate->IsHolding());
        World().Advance(PastHoldTime());
        World().TouchUp(1, c.second);
        World().Step();
        World().Advance(PastHoldTime());
        EXPECT_EQ(opened, 0);
        EXPECT_FALSE(gate->IsHolding());
        World().TouchUp(0, centre);
        World().Step();
        World().Advance(1.0);
    }
    // A single finger afterwards opens it as ever.
    World().TouchDown(0, centre);
    World().Step();
    World().Advance(PastHoldTime());
    EXPECT_EQ(opened, 1);
}

TEST_F(ParentalGateTest, TheDotsLightOneByOneWhileHeldAndGoOutWithTheHold)
{
    std::vector<engine::SceneObject*> dots;
    for (int k = 0; k < 4; ++k) dots.push_back(&dialogs.world.CreateObject("Dot" + std::to_string(k)));
    gate->SetProgressDots(dots);
    auto lit = [&] {
        int count = 0;
        for (engine::SceneObject* dot : dots) count += dot->ActiveSelf() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(lit(), 0);
    World().TouchDown(0, centre);
    World().Step();
    EXPECT_EQ(lit(), 0);
    // One dot per quarter of the hold time.
    World().Advance(ParentalGate::HOLD_TIME * 0.3);
    EXPECT_EQ(lit(), 1);
    EXPECT_EQ(gate->LitDots(), 1);
    World().Advance(ParentalGate::HOLD_TIME * 0.5);
    EXPECT_EQ(lit(), 3);
    World().TouchUp(0, centre);
    World().Step();
    EXPECT_EQ(lit(), 0);
}

TEST(ParentalGateWithoutActions, AHoldAndATapSeriesPassHarmlessly)
{
    test::DialogWorld dialogs;
    engine::SceneObject& object = engine::CreateUiObject(dialogs.world.Scene(), "Gate", &dialogs.CanvasObject());
    engine::RectTransform::On(object).Place({0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 440.0f});
    object.AddComponent<engine::Image>();
    auto& gate = object.AddComponent<ParentalGate>(object.AddComponent<engine::EventTrigger>());
    gate.Initialize();
    dialogs.world.Step();
    const engine::Vector2 centre{1024.0f, 768.0f};
    dialogs.world.TouchDown(0, centre);
    dialogs.world.Step();
    dialogs.world.Advance(ParentalGate::HOLD_TIME + 0.1);
    EXPECT_FALSE(gate.IsHolding());
    dialogs.world.TouchUp(0, centre);
    dialogs.world.Step();
    for (int i = 1; i < ParentalGate::TAP_COUNT; ++i) dialogs.Tap(centre);
    EXPECT_EQ(gate.TapCount(), 0);
    EXPECT_EQ(dialogs.Clicks(), 1 + ParentalGate::TAP_COUNT);
}

} // namespace
