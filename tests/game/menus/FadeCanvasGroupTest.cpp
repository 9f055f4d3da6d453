/*
 * Plays alpha fades on a bare panel frame by frame and compares the alpha with the interaction
 * block held meanwhile. The tests start a fade, step the world and read three things: the group's
 * alpha, InteractionSpacer's shared state, and the block state that completion callbacks saw. Ends
 * other than completion are covered too: a panel hidden beforehand, destroyed, or stripped of its
 * tweens.
 */
#include "game/menus/FadeCanvasGroup.h"

#include "game/menus/InteractionSpacer.h"

#include "tests/support/World.h"

#include "engine/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A panel of its own, so the fades are seen without the rest of the menus.
class Panel : public FadeCanvasGroup {};

class FadeCanvasGroupTest : public ::testing::Test {
protected:
    FadeCanvasGroupTest()
    {
        engine::SceneObject& object = world.CreateObject("Panel");
        group = &object.AddComponent<engine::CanvasGroup>();
        panel = &object.AddComponent<Panel>();
        panel->Initialize();
        // One frame passes here, so the test bodies ask for their fades on an object that has
        // already run.
        world.Step();
    }

    test::World world;
    engine::CanvasGroup* group = nullptr;
    Panel* panel = nullptr;
    std::vector<bool> blockSeenByCallback;
    // Notes the block as it stands while the callback runs. An empty list means no callback came;
    // {false} means exactly one, after the block was lifted.
    void Done() { blockSeenByCallback.push_back(InteractionSpacer::Blocked()); }
};

TEST_F(FadeCanvasGroupTest, FadeToVisibleBlocksAtOnceAndFreesBeforeTheCallback)
{
    // A start away from 0 proves that the fade sets the alpha to 0 itself and does not go on from
    // the current value.
    group->SetAlpha(0.6f);
    panel->FadeToVisible([this] { Done(); });
    EXPECT_TRUE(InteractionSpacer::Blocked());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    // 1/60 s frames: 0.3 s is the 18th.
    world.Step(17);
    // 17 frames are 0.283 s of the 0.3 s, so the fade is nearly done and must still block.
    EXPECT_TRUE(InteractionSpacer::Blocked());
    EXPECT_GT(group->Alpha(), 0.9f);
    EXPECT_LT(group->Alpha(), 1.0f);
    EXPECT_TRUE(blockSeenByCallback.empty());
    world.Step();
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_EQ(blockSeenByCallback, std::vector<bool>{false});
    // A further second shows that the callback does not come twice.
    world.Advance(1.0);
    EXPECT_EQ(blockSeenByCallback.size(), 1u);
}

TEST_F(FadeCanvasGroupTest, FadeAwayWaitsOneFrameThenFades)
{
    group->SetAlpha(0.5f);
    panel->FadeAway([this] { Done(); });
    // The call itself changes nothing: the alpha keeps its 0.5 and no block is set until the next
    // frame.
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    // The frame after the request: block set, alpha from 1 downwards.
    world.Step();
    EXPECT_TRUE(InteractionSpacer::Blocked());
    EXPECT_LE(group->Alpha(), 1.0f);
    EXPECT_GT(group->Alpha(), 0.95f);
    world.Step(18);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_EQ(blockSeenByCallback, std::vector<bool>{false});
}

TEST_F(FadeCanvasGroupTest, TheCurveShapesTheFade)
{
    // A curve that does the whole change in the first half of the time.
    const engine::AnimationCurve early{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};
    panel->SetAnimationCurves(early, early);
    panel->FadeToVisible(nullptr);
    // 9 frames are 0.15 s, half of the fade, where the curve has already reached 1. A linear fade
    // would stand near 0.5.
    world.Step(9);
    EXPECT_NEAR(group->Alpha(), 1.0f, 0.02f);
    world.Step(9);
    EXPECT_FALSE(InteractionSpacer::Blocked());
}

TEST_F(FadeCanvasGroupTest, AFadeAwayOfAHiddenPanelNeverStarts)
{
    // The start is put off by a frame, and a hidden panel does not get there, so neither block nor
    // callback may appear.
    panel->Owner().SetActive(false);
    panel->FadeAway([this] { Done(); });
    world.Advance(1.0);
    EXPECT_FALSE(InteractionSpacer::Blocked());
    EXPECT_TRUE(blockSeenByCallback.empty());
}

TEST_F(FadeCanvasGroupTest, AFadeThatNeverCompletesStillLiftsTheBlock)
{
    struct Case {
        const char* what;
        void (*stop)(engine::Engine&, Panel&);
    };
    const Case cases[] = {
        {"panel destroyed", [](engine::Engine&, Panel& p) { engine::Destroy(p.Owner()); }},
        {"tweens cancelled", [](engine::Engine& e, Panel& p) { e.Tweens().CancelAll(p.Owner()); }},
    };
    for (const Case& c : cases) {
        // Each case needs its own object, as the first one destroys it.
        engine::SceneObject& object = world.CreateObject(c.what);
        object.AddComponent<engine::CanvasGroup>();
        Panel& doomed = object.AddComponent<Panel>();
        doomed.Initialize();
        doomed.FadeToVisible([this] { Done(); });
        world.Advance(0.1);
        ASSERT_TRUE(InteractionSpacer::Blocked()) << c.what;
        c.stop(world.Engine(), doomed);
        // Only about 0.13 s of the 0.3 s have passed after these two frames, so the block cannot
        // have gone by the fade running out.
        world.Step(2);
        EXPECT_FALSE(InteractionSpacer::Blocked()) << c.what;
        EXPECT_TRUE(blockSeenByCallback.empty()) << c.what;
    }
}

TEST_F(FadeCanvasGroupTest, TwoFadesAtOnceBlockUntilTheLaterEnds)
{
    engine::SceneObject& object = world.CreateObject("Other");
    object.AddComponent<engine::CanvasGroup>();
    Panel& other = object.AddComponent<Panel>();
    other.Initialize();
    panel->FadeToVisible([this] { Done(); });
    // The first fade runs from 0 to 0.3 s, the second from 0.2 to 0.5 s. At 0.35 s only the first
    // has ended, so its callback still sees a block; at 0.55 s both have, and the second callback
    // sees none.
    world.Advance(0.2);
    other.FadeToVisible([this] { Done(); });
    world.Advance(0.15);
    EXPECT_EQ(blockSeenByCallback, std::vector<bool>{true}) << "the second fade still runs";
    EXPECT_TRUE(InteractionSpacer::Blocked());
    world.Advance(0.2);
    EXPECT_EQ(blockSeenByCallback, (std::vector<bool>{true, false}));
    EXPECT_FALSE(InteractionSpacer::Blocked());
}

TEST_F(FadeCanvasGroupTest, ThrottledInteractionsAreDroppedDuringAFade)
{
    panel->FadeToVisible(nullptr);
    world.Advance(0.1);
    EXPECT_TRUE(InteractionSpacer::IsTooNarrow());
    world.Advance(0.3);
    EXPECT_FALSE(InteractionSpacer::IsTooNarrow());
}

} // namespace
