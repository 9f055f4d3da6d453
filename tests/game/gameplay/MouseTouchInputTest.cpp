/*
 * Feeds pointer and mouse events straight into an engine Input and checks the samples that
 * MouseTouchInputController makes of them. BeginFrame marks the frame boundary, which decides
 * whether a lifted finger is still reported. An override selects touches or mouse buttons as the
 * source. The last two tests need no Input: they fill a MouseTouchInputs by hand to check its
 * centre and distance.
 */
#include "game/gameplay/MouseTouchInputController.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

struct Expected {
    int finger;
    float x;
    float y;
};

// The size check returns from this helper before any sample is indexed, but the calling test goes
// on.
void ExpectSamples(const MouseTouchInputs& samples, const std::vector<Expected>& expected)
{
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(samples[i].FingerID, expected[i].finger);
        EXPECT_FLOAT_EQ(samples[i].Position.x, expected[i].x);
        EXPECT_FLOAT_EQ(samples[i].Position.y, expected[i].y);
        EXPECT_FLOAT_EQ(samples[i].Position.z, 0.0f);
    }
}

// The override is set through a static function and would outlast the test object, so SetUp
// chooses touches each time and TearDown resets the engine's statics.
class MouseTouchInputControllerTest : public ::testing::Test {
protected:
    void SetUp() override { MouseTouchInputController::SetUseTouchesOverride(true); }
    void TearDown() override { engine::Engine::ResetStatics(); }
    engine::Input input;
};

// Samples follow the order of the presses, not the finger numbers: 7 comes before 3. A cancelled
// finger is still listed at its last position in the frame of the cancel, unlike one that lifts,
// and is gone in the next.
TEST_F(MouseTouchInputControllerTest, TouchesInEngineOrderWithoutTheLiftedOnes)
{
    EXPECT_TRUE(MouseTouchInputController::GetInputs(input).empty());

    input.PointerDown(7, {10.0f, 20.0f});
    input.PointerDown(3, {30.0f, 40.0f});
    ExpectSamples(MouseTouchInputController::GetInputs(input), {{7, 10, 20}, {3, 30, 40}});

    // Next frame: 7 lifts, 3 is cancelled by the system, 5 comes down.
    input.BeginFrame();
    input.PointerUp(7, {11.0f, 21.0f});
    input.PointerCancel(3);
    input.PointerDown(5, {50.0f, 60.0f});
    ExpectSamples(MouseTouchInputController::GetInputs(input), {{3, 30, 40}, {5, 50, 60}});

    // A finger down and up within one frame is seen in that frame and gone in the next.
    input.BeginFrame();
    input.PointerDown(9, {1.0f, 2.0f});
    input.PointerUp(9, {1.0f, 2.0f});
    ExpectSamples(MouseTouchInputController::GetInputs(input), {{5, 50, 60}, {9, 1, 2}});
    input.BeginFrame();
    ExpectSamples(MouseTouchInputController::GetInputs(input), {{5, 50, 60}});
}

// Left gives finger 0 and right finger 1, both at the mouse position. The list goes by button, not
// by press: right is pressed first here but comes second. Releasing left does not renumber right.
TEST_F(MouseTouchInputControllerTest, MouseButtonsStandInForFingersOnTheDesktop)
{
    MouseTouchInputController::SetUseTouchesOverride(false);
    input.PointerDown(4, {1.0f, 1.0f}); // touches are not read
    input.MouseMove({100.0f, 200.0f});
    EXPECT_TRUE(MouseTouchInputController::GetInputs(input).empty());

    input.MouseButtonEvent(engine::MouseButton::Right, true);
    input.MouseButtonEvent(engine::MouseButton::Left, true);
    ExpectSamples(MouseTouchInputController::GetInputs(input), {{0, 100, 200}, {1, 100, 200}});

    // Held across frames, not only in the frame of the press.
    input.BeginFrame();
    input.MouseButtonEvent(engine::MouseButton::Left, false);
    ExpectSamples(MouseTouchInputController::GetInputs(input), {{1, 100, 200}});
}

// GetInputWithFingerID takes no Input; it searches the list filled by the last GetInputs call.
// That call returns a reference to the one shared list, so the next call also changes what an
// earlier caller holds: `first` becomes empty without being touched.
TEST_F(MouseTouchInputControllerTest, OneListIsRefilledAndSearchedByFinger)
{
    input.PointerDown(2, {5.0f, 6.0f});
    MouseTouchInputs& first = MouseTouchInputController::GetInputs(input);
    ASSERT_TRUE(MouseTouchInputController::GetInputWithFingerID(2).has_value());
    EXPECT_FLOAT_EQ(MouseTouchInputController::GetInputWithFingerID(2)->Position.x, 5.0f);
    EXPECT_FALSE(MouseTouchInputController::GetInputWithFingerID(0).has_value());

    input.BeginFrame();
    input.PointerUp(2, {5.0f, 6.0f});
    MouseTouchInputs& second = MouseTouchInputController::GetInputs(input);
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.empty());
    EXPECT_FALSE(MouseTouchInputController::GetInputWithFingerID(2).has_value());
}

TEST(MouseTouchInputs, CentreAndDistance)
{
    // The centre is the mean, (0 + 10) / 2 = 5 and (0 + 20) / 2 = 10; the distance is the root of
    // 10² + 20² = 500. With the third sample the mean x is 30 / 3 = 10 and the mean z is 3 / 3 =
    // 1.
    MouseTouchInputs samples;
    samples.push_back({{0.0f, 0.0f, 0.0f}, 0});
    samples.push_back({{10.0f, 20.0f, 0.0f}, 1});
    const engine::Vector3 centre = samples.CalcTouchCenter();
    EXPECT_FLOAT_EQ(centre.x, 5.0f);
    EXPECT_FLOAT_EQ(centre.y, 10.0f);
    EXPECT_FLOAT_EQ(centre.z, 0.0f);
    EXPECT_FLOAT_EQ(samples.CalcTouchDistance(), std::sqrt(500.0f));

    // The distance is of the first two; the centre of all of them, depth included.
    samples.push_back({{20.0f, 40.0f, 3.0f}, 2});
    EXPECT_FLOAT_EQ(samples.CalcTouchDistance(), std::sqrt(500.0f));
    EXPECT_FLOAT_EQ(samples.CalcTouchCenter().x, 10.0f);
    EXPECT_FLOAT_EQ(samples.CalcTouchCenter().z, 1.0f);
}

// No samples have no mean and a single one has no pair, so callers must check the count first or
// handle the exception.
TEST(MouseTouchInputs, TooFewSamplesAreRefusedRatherThanMeasured)
{
    MouseTouchInputs samples;
    EXPECT_THROW(samples.CalcTouchCenter(), std::out_of_range);
    samples.push_back({{1.0f, 2.0f, 0.0f}, 0});
    EXPECT_THROW(samples.CalcTouchDistance(), std::out_of_range);
}

} // namespace
