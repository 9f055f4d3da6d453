/*
 * Drives the pointing-hand hint on a hand-made 3 by 2 board and checks its sprite, alpha and
 * position at chosen moments. A hint begins either with a direct call on the menu or when the
 * input controller has counted enough idle time. Touches are queued on the test world and checked
 * after it has stepped, so each check of their effect follows a Step or an Advance. The last test
 * uses the same board for the menu's restart button.
 */
#include "tests/game/gameplay/HandBoard.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gameplay_test::HandBoard;

class DraggingHint : public ::testing::Test {
protected:
    // Both pieces stand clear of their own cells, so the hand has a way to travel, and on opposite
    // sides of the board, so its position tells which piece it was sent for.
    DraggingHint()
    {
        piece = &board.AddPiece(0, 0, {3.0f, 2.0f, 0.0f});
        other = &board.AddPiece(2, 1, {-3.0f, -2.0f, 0.0f});
        board.StartPlay();
    }

    GameMenu& Menu() { return *board.game->GameMenu; }
    engine::Image& Hand() { return *Menu().PointingHand; }
    bool HandShown() { return Hand().Owner().ActiveInHierarchy(); }
    std::string HandSprite() { return Hand().SpriteName(); }
    // The tests compare this position directly with the screen pixels from ScreenOf and
    // TargetScreenOf.
    engine::Vector2 HandAt() { return Hand().Owner().Transform().Position().XY(); }

    HandBoard board{3, 2};
    PuzzlePiece* piece = nullptr;
    PuzzlePiece* other = nullptr;
};

// One cycle: fade in over the piece (0.3 s), press (0.3 s), drag to the target (1 s), lift
// (0.7 s), fade out (0.3 s), and again from the start: 2.6 s.
TEST_F(DraggingHint, TheHandMimesADragAndStartsOver)
{
    ASSERT_FALSE(HandShown());
    Menu().ShowPuzzlePieceDraggingHint(*piece);
    EXPECT_TRUE(Menu().IsShowingPuzzlePieceDraggingHint());
    EXPECT_TRUE(HandShown());
    const engine::Vector2 start = board.ScreenOf(*piece);
    const engine::Vector2 target = board.TargetScreenOf(*piece);

    struct Check {
        double at;
        const char* sprite;
        float alpha;
        engine::Vector2 position;
    };
    const engine::Vector2 halfway{(start.x + target.x) * 0.5f, (start.y + target.y) * 0.5f};
    // The steps end at 0.3, 0.6, 1.6, 2.3 and 2.6 s, and the samples fall inside them. 1.1 is 0.5
    // s into the 1 s drag, hence halfway; 2.45 is half of the fade out, hence alpha 0.5; 2.75 and
    // 3.05 are 0.15 and 0.45 of the second cycle and repeat the first two rows.
    const std::vector<Check> checks = {
        {0.15, "hand_pointing_up", 0.5f, start},
        {0.45, "hand_pointing_down", 1.0f, start},
        {1.1, "hand_pointing_down", 1.0f, halfway},
        {1.65, "hand_pointing_up", 1.0f, target},
        {2.45, "hand_pointing_up", 0.5f, target},
        {2.75, "hand_pointing_up", 0.5f, start},
        {3.05, "hand_pointing_down", 1.0f, start},
    };
    double now = 0.0;
    for (const Check& check : checks) {
        SCOPED_TRACE(check.at);
        // Check times count from the request but Advance takes a duration, so only the difference
        // is run: 0.45 - 0.15 = 0.3 s.
        board.world.Advance(check.at - now);
        now = check.at;
        EXPECT_TRUE(HandShown());
        EXPECT_EQ(HandSprite(), check.sprite);
        EXPECT_NEAR(Hand().Alpha(), check.alpha, 0.1f);
        // The view shows 10 units on 1200 pixels, 120 pixels a unit, so 12 pixels allow a tenth of
        // a unit for where the frames fall.
        EXPECT_NEAR(HandAt().x, check.position.x, 12.0f);
        EXPECT_NEAR(HandAt().y, check.position.y, 12.0f);
    }
}

// At 0.2 + 1.5 = 1.7 s the first cycle is in its lift, resting on the target of the first piece.
// Had the second request restarted the cycle, the hand would be only 1.5 s in and still dragging.
TEST_F(DraggingHint, RequestsWhileOneRunsChangeNothing)
{
    Menu().ShowPuzzlePieceDraggingHint(*piece);
    board.world.Advance(0.2);
    Menu().ShowPuzzlePieceDraggingHint(*other);
    board.world.Advance(1.5);
    EXPECT_NEAR(HandAt().x, board.TargetScreenOf(*piece).x, 1.0f);
    EXPECT_NEAR(HandAt().y, board.TargetScreenOf(*piece).y, 1.0f);
}

// Whatever step the hint is in, a pick-up hides the hand at once and no later step runs; the
// next request starts a fresh cycle with the piece given then.
TEST_F(DraggingHint, APickUpStopsItInAnyStep)
{
    // One time for each step in turn: fade in, press, drag, lift, fade out.
    for (double at : {0.1, 0.45, 1.0, 1.8, 2.45}) {
        SCOPED_TRACE(at);
        Menu().ShowPuzzlePieceDraggingHint(*piece);
        board.world.Advance(at);
        board.world.TouchDown(0, board.ScreenOf(*other));
        board.world.Step();
        EXPECT_FALSE(Menu().IsShowingPuzzlePieceDraggingHint());
        EXPECT_FALSE(HandShown());
        const std::string sprite = HandSprite();
        // 3 s is longer than a whole 2.6 s cycle, so a step left pending would show the hand or
        // change the sprite by now.
        board.world.Advance(3.0);
        EXPECT_FALSE(HandShown());
        EXPECT_EQ(HandSprite(), sprite);
        // Lifting where the finger landed leaves the piece unsnapped, so the next round can pick
        // it up again.
        board.world.TouchUp(0, board.ScreenOf(*other));
        board.world.Step();
        board.world.Advance(0.5);
    }
    Menu().ShowPuzzlePieceDraggingHint(*other);
    EXPECT_TRUE(HandShown());
    EXPECT_EQ(HandSprite(), "hand_pointing_up");
    EXPECT_NEAR(Hand().Alpha(), 0.0f, 1e-5f);
    EXPECT_NEAR(HandAt().x, board.ScreenOf(*other).x, 1.0f);
}

// With nothing held and nothing snapped the controller asks after just over 5 idle seconds, and
// again every further 5 seconds (ignored while the hint runs); after the first snap, never.
TEST_F(DraggingHint, TheControllerAsksAfterFiveIdleSecondsUntilTheFirstSnap)
{
    // 4.9 s is just short of the limit and 5.1 s just past it. The count restarts when the
    // controller asks, so about 0.1 s is left on it.
    board.world.Advance(4.9);
    EXPECT_FALSE(Menu().IsShowingPuzzlePieceDraggingHint());
    board.world.Advance(0.2);
    EXPECT_TRUE(Menu().IsShowingPuzzlePieceDraggingHint());
    EXPECT_LT(board.Controller().IdleTime(), 0.2f);
    // The hint is still cycling here, yet the count runs on to about 4.8 s and restarts after
    // passing 5 again.
    board.world.Advance(4.7);
    EXPECT_GT(board.Controller().IdleTime(), 4.7f);
    board.world.Advance(0.4);
    EXPECT_LT(board.Controller().IdleTime(), 0.4f);

    // A finger resting beside the pieces is idle too; holding a piece is not.
    board.world.TouchDown(0, board.Screen({0.0f, 4.5f, 0.0f}));
    board.world.Advance(1.0);
    EXPECT_GT(board.Controller().IdleTime(), 1.0f);
    board.world.TouchUp(0, board.Screen({0.0f, 4.5f, 0.0f}));
    board.world.TouchDown(1, board.ScreenOf(*piece));
    board.world.Advance(1.0);
    EXPECT_FLOAT_EQ(board.Controller().IdleTime(), 0.0f);
    EXPECT_FALSE(Menu().IsShowingPuzzlePieceDraggingHint());

    // Snap it: from now on nothing is counted.
    board.world.TouchMove(1, board.TargetScreenOf(*piece));
    board.world.Step();
    board.world.TouchUp(1, board.TargetScreenOf(*piece));
    board.world.Step();
    ASSERT_FALSE(piece->IsPickupEnabled());
    // Long enough for two further requests if idle time were still counted.
    board.world.Advance(12.0);
    EXPECT_FLOAT_EQ(board.Controller().IdleTime(), 0.0f);
    EXPECT_FALSE(Menu().IsShowingPuzzlePieceDraggingHint());
}

// The button grows from scale 0 to 1: about half at 0.15 s, full by 0.35 s. Its own active flag is
// checked after SetVisible(true), because the menu above it is active then and cannot be what
// hides it.
TEST_F(DraggingHint, ShowingTheMenuHidesTheRestartButtonThatPopsInWhenShown)
{
    engine::SceneObject& restart = Menu().RestartButton->Owner();
    Menu().ShowRestartButton();
    EXPECT_TRUE(restart.ActiveInHierarchy());
    EXPECT_FLOAT_EQ(restart.Transform().LocalScale().x, 0.0f);
    board.world.Advance(0.15);
    EXPECT_NEAR(restart.Transform().LocalScale().x, 0.5f, 0.1f);
    board.world.Advance(0.2);
    EXPECT_FLOAT_EQ(restart.Transform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(restart.Transform().LocalScale().y, 1.0f);

    Menu().SetVisible(true);
    EXPECT_FALSE(restart.ActiveSelf());
    EXPECT_TRUE(Menu().Owner().ActiveSelf());
    Menu().SetVisible(false);
    EXPECT_FALSE(Menu().Owner().ActiveSelf());
}

} // namespace
