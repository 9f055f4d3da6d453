/*
 * Checks when tweens write, complete and end, by starting them on a scene object and stepping the
 * world by chosen frame lengths. A start call can be chained to set delay, easing, ping-pong or
 * completion, and its result is kept as an int id for IsRunning and Cancel. Starting writes
 * nothing; a later pass advances the tween, writes its value and, after the last write, runs its
 * completion. The tests at the end evaluate easing functions and keyed curves directly, without a
 * world.
 */
#include "engine/tween/TweenSystem.h"
#include "tests/support/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Vector3;

namespace {

struct TweenFixture : ::testing::Test {
    test::World world;
    engine::SceneObject& obj = world.CreateObject("piece");
    engine::TweenSystem& tweens = world.Tweens();
    // Lies outside the ranges the tests tween over, so even a write of 0 would show.
    float value = -1.0f;
    int completions = 0;
};

TEST_F(TweenFixture, FirstPassAfterTheStartAdvancesItByThatWholeFrame)
{
    tweens.Value(obj, 0.0f, 10.0f, 1.0f, [&](float v) { value = v; });
    EXPECT_FLOAT_EQ(value, -1.0f) << "nothing is written when the tween starts";
    world.StepBy(0.1);
    EXPECT_NEAR(value, 1.0f, 1e-5f);
    world.StepBy(0.4);
    EXPECT_NEAR(value, 5.0f, 1e-5f);
}

TEST_F(TweenFixture, DelayWritesNothingCarriesLeftoverTimeAndReadsTheStartWhenItEnds)
{
    obj.Transform().SetLocalPosition({0, 0, 0});
    tweens.MoveLocal(obj, {10, 0, 0}, 1.0f).SetDelay(0.25f);
    // Two frames of 0.1 stay inside the delay of 0.25, so the position set by hand between them is
    // left alone.
    world.StepBy(0.1);
    obj.Transform().SetLocalPosition({2, 0, 0}); // moved during the delay
    world.StepBy(0.1);
    EXPECT_EQ(obj.Transform().LocalPosition(), Vector3(2, 0, 0));
    world.StepBy(0.1); // 0.05 past the delay: 5% of the way from the start read now
    EXPECT_NEAR(obj.Transform().LocalPosition().x, 2.0f + 8.0f * 0.05f, 1e-4f);
    // The 0.05 already spent plus 0.95 makes up the full second, so the tween lands on its target
    // and is removed.
    world.StepBy(0.95);
    EXPECT_EQ(obj.Transform().LocalPosition(), Vector3(10, 0, 0));
    EXPECT_FALSE(tweens.IsTweening(obj));
}

TEST_F(TweenFixture, ZeroDurationCompletesAtTheFirstPassNotInsideTheStartCall)
{
    tweens.ScaleLocal(obj, {3, 3, 1}, 0.0f).OnComplete([&] { ++completions; });
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(obj.Transform().LocalScale(), Vector3(1, 1, 1));
    world.StepBy(0.0); // even a frame of no time completes it
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(obj.Transform().LocalScale(), Vector3(3, 3, 1));
    // Later frames must not run the completion a second time.
    world.Step(3);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, PingPongGoesThereAndBackOnceAndEndsOnTheStartValue)
{
    // Ping-pong doubles the running time: one second out and one back. Reaching 10 after the first
    // second is therefore not the end.
    tweens.Value(obj, 0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).SetPingPong().OnComplete([&] {
        ++completions;
    });
    const std::vector<std::pair<double, float>> table = {{0.5, 5.0f}, {0.5, 10.0f}, {0.5, 5.0f}};
    for (auto [dt, expected] : table) {
        world.StepBy(dt);
        EXPECT_NEAR(value, expected, 1e-4f);
        EXPECT_EQ(completions, 0);
    }
    // The table stops at 1.5 s, halfway back; this makes 2.1 s of a 2 s run.
    world.StepBy(0.6); // overshoot still lands exactly on the start value
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenFixture, EndWritesFinalValueRemovesThenCompletesAndCompletionMayStartAndCancel)
{
    std::vector<std::string> events;
    // Started before `first`, so it writes earlier in the pass. At 5 s long, it can be gone after
    // one step only through the cancel below.
    int other = tweens.Value(obj, 0.0f, 1.0f, 5.0f, [&](float) { events.push_back("other"); });
    // The completion reads `first` by reference. That works because a start never completes inside
    // its own call, so the id has been assigned by the time a pass gets there.
    int first = -1;
    int second = -1;
    first = tweens.Value(obj, 0.0f, 4.0f, 0.1f, [&](float v) { events.push_back("write " + std::to_string(int(v))); })
                .OnComplete([&] {
                    events.push_back(tweens.IsRunning(first) ? "still running" : "removed");
                    tweens.Cancel(obj, other);
                    second = tweens.DelayedCall(obj, 0.0f, [&] { events.push_back("second"); });
                });
    world.StepBy(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"other", "write 4", "removed"}))
        << "a tween started by a completion waits for the next pass";
    EXPECT_FALSE(tweens.IsRunning(other));
    world.StepBy(0.1);
    EXPECT_EQ(events.back(), "second");
    EXPECT_GT(second, first);
}

TEST_F(TweenFixture, CancelNeverCompletesAndIgnoresNoneUnknownEndedAndForeignIds)
{
    engine::SceneObject& stranger = world.CreateObject("stranger");
    const int id = tweens.Move(obj, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    // Fires in the first pass, which makes `done` the id of a tween that has already ended.
    const int done = tweens.DelayedCall(obj, 0.0f, [&] { ++completions; });
    world.StepBy(0.5);
    EXPECT_EQ(completions, 1);
    for (int ignored : {-1, 999, done}) tweens.Cancel(obj, ignored);
    // The id is valid but belongs to obj, so a cancel through another owner leaves the tween
    // running.
    tweens.Cancel(stranger, id);
    EXPECT_TRUE(tweens.IsRunning(id));
    tweens.Cancel(obj, id);
    world.StepBy(1.0);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(obj.Transform().Position().x, 2.5f, 1e-4f) << "cancelling leaves the value where it was";
}

TEST_F(TweenFixture, CancelAllStopsOnlyThatOwnersTweens)
{
    engine::SceneObject& other = world.CreateObject("other");
    tweens.MoveLocal(obj, {1, 0, 0}, 1.0f);
    tweens.RotateLocal(obj, 90.0f, 1.0f);
    tweens.MoveLocal(other, {1, 0, 0}, 1.0f);
    tweens.CancelAll(obj);
    world.StepBy(0.5);
    EXPECT_FALSE(tweens.IsTweening(obj));
    // Cancelled before any pass, so neither the move nor the turn wrote anything.
    EXPECT_EQ(obj.Transform().LocalPosition(), Vector3(0, 0, 0));
    EXPECT_NEAR(other.Transform().LocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(TweenFixture, TweenOfADestroyedOwnerIsDroppedQuietly)
{
    tweens.Value(obj, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completions; });
    engine::Destroy(obj);
    world.Step();
    // Twice the tween's duration: had it outlived its owner, it would have written its value and
    // completed here.
    world.StepBy(2.0);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.RunningCount(), 0u);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(TweenFixture, IdsCountUpAndAreNeverReused)
{
    const int a = tweens.DelayedCall(obj, 0.0f, [] {});
    world.Step();
    const int b = tweens.DelayedCall(obj, 0.0f, [] {});
    EXPECT_GE(a, 0);
    // The first call has already ended, so a system that handed out freed ids again could return
    // `a` here.
    EXPECT_EQ(b, a + 1);
}

TEST_F(TweenFixture, WorldMoveUnderATransformedParentReachesTheWorldTarget)
{
    engine::SceneObject& parent = world.CreateObject("parent");
    parent.Transform().SetLocalPosition({3, 1, 0});
    parent.Transform().SetLocalRotation(90.0f);
    parent.Transform().SetLocalScale({2, 2, 1});
    engine::SceneObject& child = world.CreateObject("child", &parent);
    // The target is in world space, so the parent has to be undone. From (3, 1) to (-4, 6) is (-7,
    // 5); turned back a quarter that is (5, 7), and halved for the scale the child's local
    // position ends at (2.5, 3.5).
    tweens.Move(child, {-4, 6, 0}, 0.2f).SetEase(engine::Ease::OutCubic);
    world.StepBy(0.3);
    const Vector3 p = child.Transform().Position();
    EXPECT_NEAR(p.x, -4.0f, 1e-4f);
    EXPECT_NEAR(p.y, 6.0f, 1e-4f);
}

TEST_F(TweenFixture, ColourTweenAndCustomCurve)
{
    engine::Color seen;
    tweens.ColorTo(obj, {0, 0, 0, 0}, {1, 0.5f, 0, 1}, 1.0f, [&](const engine::Color& c) { seen = c; })
        .SetEase(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f)); // overshoots to twice the way
    world.StepBy(0.25);
    // A quarter of the time gives 0.25 * 2 = 0.5 of the way, so each channel is at half its
    // target: 0.5 for red, 0.25 for green.
    EXPECT_NEAR(seen.r, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.g, 0.25f, 1e-4f);
    EXPECT_NEAR(seen.a, 0.5f, 1e-4f);
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndTheDefaultIsLinear)
{
    using engine::Ease;
    struct Case {
        Ease ease;
        // The expected value at half progress, which tells the curves apart where the ends cannot.
        // InCubic gives 0.5 cubed, 0.125, and OutCubic mirrors it as 1 - 0.125 = 0.875.
        float half;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::InSine, 1.0f - 0.70710678f}, {Ease::OutSine, 0.70710678f},
        {Ease::InOutSine, 0.5f},  {Ease::InQuad, 0.25f},              {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},            {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(engine::Evaluate(c.ease, 0.5f), c.half, 1e-5f);
    }
    EXPECT_EQ(Ease::Default, Ease::Linear);
    // Progress 2 counts as 1; squared as it stands it would give 4.
    EXPECT_NEAR(engine::Evaluate(Ease::InQuad, 2.0f), 1.0f, 1e-6f) << "progress is clamped";
}

TEST(AnimationCurve, HoldsEndsAndFollowsHermiteTangents)
{
    const engine::AnimationCurve empty;
    // A curve without keys evaluates to 0.
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    const auto flat = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // Between 0 and 1 with flat tangents the Hermite form is 3t^2 - 2t^3. At 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, where a straight line would give 0.25.
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f); // smoothstep
    EXPECT_EQ(flat.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(flat.Evaluate(3.0f), 1.0f);
    // Keys added out of order are sorted.
    engine::AnimationCurve curve;
    curve.AddKey({1.0f, 4.0f, 0.0f, 0.0f});
    curve.AddKey({0.0f, 2.0f, 0.0f, 0.0f});
    // Halfway between value 2 at time 0 and value 4 at time 1; the flat tangents leave the
    // midpoint at the average.
    EXPECT_NEAR(curve.Evaluate(0.5f), 3.0f, 1e-6f);
}

} // namespace
