/*
 * Feeds raw pointer, mouse and key events into an Input and checks the state it reports for the
 * frame. BeginFrame opens a frame and ages what the previous one left: touch phases move on,
 * finished touches vanish and button edges clear. Events sent after it belong to that frame, so
 * the order of the calls decides the result.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::TouchPhase;

namespace {

TEST(Input, TouchPhasesRollFromFrameToFrame)
{
    Input in;
    struct Step {
        void (*events)(Input&);
        TouchPhase expected;
        engine::Vector2 delta;
    };
    // The rows share one Input and build on each other. The delta is measured from the previous
    // frame's position: (10, 10) to (15, 12) gives (5, 2), then (16, 12) gives (1, 0).
    const Step steps[] = {
        {[](Input& i) { i.PointerDown(3, {10, 10}); }, TouchPhase::Began, {0, 0}},
        {[](Input&) {}, TouchPhase::Stationary, {0, 0}},
        {[](Input& i) { i.PointerMove(3, {15, 12}); }, TouchPhase::Moved, {5, 2}},
        {[](Input& i) { i.PointerUp(3, {16, 12}); }, TouchPhase::Ended, {1, 0}},
    };
    for (const Step& s : steps) {
        in.BeginFrame();
        s.events(in);
        // Stops the test before Touches()[0] would read an empty list.
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.Touches()[0].fingerId, 3);
        EXPECT_EQ(in.Touches()[0].phase, s.expected);
        EXPECT_EQ(in.Touches()[0].deltaPosition, s.delta);
    }
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, ATapWithinOneFrameShowsBeganThenEnded)
{
    Input in;
    in.BeginFrame();
    in.PointerDown(1, {5, 5});
    // The lift is held back until the next BeginFrame, so a reader that looks once per frame still
    // sees Began before Ended.
    in.PointerUp(1, {5, 5});
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
    in.BeginFrame();
    ASSERT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, WithoutMultiTouchOnlyTheFirstFingerCounts)
{
    Input in;
    in.SetMultiTouchEnabled(false);
    in.BeginFrame();
    in.PointerDown(1, {1, 1});
    in.PointerDown(2, {2, 2});
    // Finger 2 was refused on its way down, so its move must not create a touch either.
    in.PointerMove(2, {3, 3});
    EXPECT_EQ(in.TouchCount(), 1);
    in.SetMultiTouchEnabled(true);
    // Finger 2 goes down anew once multi-touch is on, and only then is it counted.
    in.PointerDown(2, {2, 2});
    EXPECT_EQ(in.TouchCount(), 2);
    // Unlike a lift, a cancel shows at once, even in the frame in which the touch began.
    in.PointerCancel(1);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Canceled);
}

TEST(Input, MouseButtonsAndBackKeyReportEdgesForOneFrame)
{
    Input in;
    in.BeginFrame();
    in.MouseButtonEvent(engine::MouseButton::Left, true);
    in.BackKeyEvent(true);
    EXPECT_TRUE(in.MouseButtonDown(engine::MouseButton::Left));
    EXPECT_TRUE(in.MouseButtonHeld(engine::MouseButton::Left));
    EXPECT_TRUE(in.BackKeyPressed());
    EXPECT_FALSE(in.BackKeyReleased());
    in.BeginFrame();
    EXPECT_FALSE(in.MouseButtonDown(engine::MouseButton::Left));
    EXPECT_TRUE(in.MouseButtonHeld(engine::MouseButton::Left));
    in.MouseButtonEvent(engine::MouseButton::Left, false);
    in.BackKeyEvent(false);
    EXPECT_TRUE(in.MouseButtonUp(engine::MouseButton::Left));
    EXPECT_TRUE(in.BackKeyReleased());
    // The key is already up, so this repeat must not carry a second release into the next frame.
    in.BackKeyEvent(false);
    in.BeginFrame();
    EXPECT_FALSE(in.BackKeyReleased());
    EXPECT_FALSE(in.MouseButtonHeld(engine::MouseButton::Left));
}

} // namespace
