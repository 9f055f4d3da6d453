/*
 * Feeds fingers and mouse buttons into a board set up by hand and follows pieces from pick-up
 * through drag to drop or snap. Input takes effect at the next step of the world, so each change
 * is followed by a Step before anything is checked. Positions are given in world units and turned
 * into screen points by the board, which keeps the expected numbers simple. Reading the sound
 * effects also empties their list, so each check sees only the sounds since the one before.
 */
#include "tests/game/gameplay/HandBoard.h"

#include "game/board/PuzzlePieceRenderState.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gameplay_test::HandBoard;

// In the same unit as the angle given to AddPiece.
float Rotation(const PuzzlePiece& piece) { return piece.Owner().Transform().LocalRotation(); }

// Two pieces on top of each other: the one drawn on top is taken; on equal orders the one the
// overlap query gives first (the earlier made); a piece another finger holds is passed over.
TEST(DragInput, PickUpTakesTheTopmostFreePieceUnderTheFinger)
{
    HandBoard board(3, 2);
    PuzzlePiece& lower = board.AddPiece(0, 0, {0.0f, 0.0f, 0.0f});
    // Both pieces are one unit wide, so the touch at (0.1, 0.1) lies inside this one and the one
    // at the origin.
    PuzzlePiece& upper = board.AddPiece(1, 0, {0.2f, 0.2f, 0.0f});
    PuzzlePiece& apart = board.AddPiece(2, 0, {-4.0f, -3.0f, 0.0f});
    board.StartPlay();
    const int before = board.Controller().CurrentSortingOrder();
    ASSERT_EQ(before, 7); // 1, then + 2 per piece built

    board.world.TouchDown(1, board.Screen({0.1f, 0.1f, 0.0f}));
    board.world.Step();
    EXPECT_EQ(upper.CurrentFinger, 1);
    EXPECT_FALSE(lower.CurrentFinger.has_value());
    EXPECT_EQ(board.Controller().CurrentSortingOrder(), before + 2);
    // While held, a piece lies above its own new order by a fixed offset, which lifts it over the
    // pieces on the table.
    EXPECT_EQ(upper.SortingOrder(), before + 2 + GameInput::HELD_SORTING_ORDER_OFFSET);
    EXPECT_EQ(upper.RenderState(), PuzzlePieceRenderState::Selected);
    EXPECT_NEAR(upper.Position().x, 0.2f, 1e-5f) << "no move in the frame of the pick-up";
    EXPECT_EQ(board.Effects(), std::vector<std::string>{"kids_drag"});

    // A second finger on the same spot gets the piece below; a third finds nothing free there.
    board.world.TouchDown(2, board.Screen({0.1f, 0.1f, 0.0f}));
    board.world.TouchDown(3, board.Screen({0.1f, 0.1f, 0.0f}));
    board.world.Step();
    EXPECT_EQ(lower.CurrentFinger, 2);
    // Three fingers are down but only two inputs exist, and the order rose by 2 for each piece
    // taken: 7, 9, 11. The third finger uses up nothing.
    EXPECT_EQ(board.Controller().GameInputs().size(), 2u);
    EXPECT_EQ(board.Controller().CurrentSortingOrder(), before + 4);
    EXPECT_FALSE(apart.CurrentFinger.has_value());
    EXPECT_EQ(board.Effects(), std::vector<std::string>{"kids_drag"}) << "a finger that finds nothing is silent";

    // Equal orders: the first one made wins.
    HandBoard tie(3, 2);
    PuzzlePiece& first = tie.AddPiece(0, 0, {0.0f, 0.0f, 0.0f});
    PuzzlePiece& second = tie.AddPiece(1, 0, {0.2f, 0.0f, 0.0f});
    // Pieces are built with rising orders, so the tie has to be made by hand.
    second.SetSortingOrder(first.SortingOrder());
    tie.StartPlay();
    tie.world.TouchDown(0, tie.Screen({0.1f, 0.0f, 0.0f}));
    tie.world.Step();
    // Finger 0 is a real finger. CurrentFinger is an optional, so test it with has_value and not
    // by comparing with 0.
    EXPECT_EQ(first.CurrentFinger, 0);
    EXPECT_FALSE(second.CurrentFinger.has_value());
}

TEST(DragInput, AFingerThatLandsBesideAPieceTakesItWhenItSlidesOnto)
{
    HandBoard board(3, 2);
    PuzzlePiece& piece = board.AddPiece(0, 0, {2.0f, 0.0f, 0.0f});
    board.StartPlay();

    board.world.TouchDown(4, board.Screen({0.0f, 0.0f, 0.0f}));
    board.world.Step();
    EXPECT_TRUE(board.Controller().GameInputs().empty()) << "an empty spot leaves no input behind";
    // The piece at x = 2 reaches from 1.5 to 2.5: a finger at 1.0 still misses it, one at 1.7 is
    // on it.
    board.world.TouchMove(4, board.Screen({1.0f, 0.0f, 0.0f}));
    board.world.Step();
    EXPECT_FALSE(piece.CurrentFinger.has_value());
    EXPECT_TRUE(board.Effects().empty());
    board.world.TouchMove(4, board.Screen({1.7f, 0.1f, 0.0f}));
    board.world.Step();
    EXPECT_EQ(piece.CurrentFinger, 4);
    EXPECT_EQ(board.Effects(), std::vector<std::string>{"kids_drag"});

    // From now on the piece keeps its offset to the finger.
    board.world.TouchMove(4, board.Screen({0.7f, -1.9f, 0.0f}));
    board.world.Step();
    // The finger took the piece at (1.7, 0.1) while its centre was at (2, 0), an offset of (0.3,
    // -0.1). With the finger at (0.7, -1.9) the centre is at (1, -2).
    EXPECT_NEAR(piece.Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(piece.Position().y, -2.0f, 1e-3f);
}

// Several fingers at once, each with its own piece; lifting one drops only that one.
TEST(DragInput, FingersDragTheirOwnPiecesAndLiftingOneDropsOnlyIts)
{
    HandBoard board(3, 2);
    std::vector<PuzzlePiece*> pieces;
    // Pieces at x = -3, 0 and 3, scattered with angles of 20, 40 and 60, so that each one can be
    // told by its angle later.
    for (int i = 0; i < 3; ++i) pieces.push_back(&board.AddPiece(i, 1, {-3.0f + 3.0f * i, 3.0f, 0.0f}, 20 * (i + 1)));
    board.StartPlay();
    // Each finger lands on the centre of its piece, so there is no offset and the piece's position
    // equals the finger's.
    for (int i = 0; i < 3; ++i) board.world.TouchDown(10 + i, board.ScreenOf(*pieces[static_cast<std::size_t>(i)]));
    board.world.Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[static_cast<std::size_t>(i)]->CurrentFinger, 10 + i);
    }
    // Ten steps of 0.15 move all three from y = 3 down to 1.5.
    for (int step = 1; step <= 10; ++step) {
        for (int i = 0; i < 3; ++i) {
            board.world.TouchMove(10 + i, board.Screen({-3.0f + 3.0f * i, 3.0f - 0.15f * step, 0.0f}));
        }
        board.world.Step();
    }
    for (PuzzlePiece* piece : pieces) EXPECT_NEAR(piece->Position().y, 1.5f, 1e-3f);

    // Finger 11 holds the middle piece.
    board.world.TouchUp(11, board.ScreenOf(*pieces[1]));
    board.world.Step();
    EXPECT_FALSE(pieces[1]->CurrentFinger.has_value());
    EXPECT_EQ(pieces[0]->CurrentFinger, 10);
    EXPECT_EQ(pieces[2]->CurrentFinger, 12);
    EXPECT_EQ(board.Controller().GameInputs().size(), 2u);
    EXPECT_EQ(board.Effects(), (std::vector<std::string>{"kids_drag", "kids_drag", "kids_drag", "kids_drop"}));
    // Dropped away from its place: back to the angle it was scattered with, above the others.
    board.world.Advance(0.5);
    EXPECT_NEAR(Rotation(*pieces[1]), 40.0f, 1e-3f);
    EXPECT_NEAR(Rotation(*pieces[0]), 0.0f, 1e-3f) << "a held piece stands upright";
    // Three built pieces bring the counter to 7 and three pick-ups to 13, so the dropped piece
    // lies well above the order it was built with.
    EXPECT_EQ(pieces[1]->SortingOrder(), board.Controller().CurrentSortingOrder());
    EXPECT_EQ(pieces[1]->RenderState(), PuzzlePieceRenderState::Idle);
    EXPECT_TRUE(pieces[1]->IsPickupEnabled());

    // The other two still follow their fingers.
    board.world.TouchMove(10, board.Screen({-3.0f, -1.0f, 0.0f}));
    // The finger that was lifted must not leave its piece tied to the others: piece 0 moves on to
    // -1 while piece 1 stays at 1.5.
    board.world.Step();
    EXPECT_NEAR(pieces[0]->Position().y, -1.0f, 1e-3f);
    EXPECT_NEAR(pieces[1]->Position().y, 1.5f, 1e-3f);
}

// The view at the play zoom holds at least half of a dragged piece; the finger may go on, and
// the piece follows again when it comes back.
TEST(DragInput, ADraggedPieceStopsHalfAPieceInsideTheView)
{
    struct Case {
        int width;
        int height;
    };
    // Three screen shapes, because the sideways bound depends on the aspect ratio and the upright
    // one doesn't.
    for (const Case& c : std::vector<Case>{{1600, 1200}, {1920, 1080}, {2400, 1080}}) {
        SCOPED_TRACE(c.width);
        HandBoard board(3, 2, c.width, c.height);
        PuzzlePiece& piece = board.AddPiece(0, 0, {0.0f, 0.0f, 0.0f});
        board.StartPlay();
        // The orthographic size is half the view's height; times the aspect ratio it gives half
        // the width, for 1600 by 1200 that is ZOOM * 4 / 3. The centre stops half a unit before
        // that edge.
        const float horizontal = HandBoard::ZOOM * static_cast<float>(c.width) / static_cast<float>(c.height) - 0.5f;
        const float vertical = HandBoard::ZOOM - 0.5f;

        board.world.TouchDown(0, board.Screen({0.0f, 0.0f, 0.0f}));
        board.world.Step();
        // Past the top right corner, past the bottom left one, then back inside. The last move
        // shows that the way the finger went outside isn't added up: the piece is under the finger
        // again.
        const struct {
            engine::Vector2 screen;
            float x;
            float y;
        } moves[] = {
            {{static_cast<float>(c.width) + 300.0f, static_cast<float>(c.height) + 300.0f}, horizontal, vertical},
            {{-300.0f, -300.0f}, -horizontal, -vertical},
            {board.Screen({1.0f, -1.0f, 0.0f}), 1.0f, -1.0f},
        };
        for (const auto& move : moves) {
            board.world.TouchMove(0, move.screen);
            board.world.Step();
            EXPECT_NEAR(piece.Position().x, move.x, 1e-3f);
            EXPECT_NEAR(piece.Position().y, move.y, 1e-3f);
        }
        // The bound belongs to the play zoom, not to a camera that is zoomed in right now.
        board.camera->SetOrthographicSize(2.0f);
        board.world.TouchMove(0, {static_cast<float>(c.width), static_cast<float>(c.height) * 0.5f});
        board.world.Step();
        // At size 2 the right edge of a 1600 by 1200 view lies at 2 * 4 / 3 = 2.67, so the piece
        // following the finger passes 2.0 but stays short of the play zoom's bound.
        EXPECT_LT(piece.Position().x, horizontal);
        EXPECT_GT(piece.Position().x, 2.0f);
    }
}

TEST(DragInput, ADropCloseToItsPlaceSnapsForGood)
{
    HandBoard board(3, 2);
    PuzzlePiece& piece = board.AddPiece(0, 0, {3.0f, 3.0f, 0.0f}, 30);
    PuzzlePiece& other = board.AddPiece(1, 0, {-3.0f, 3.0f, 0.0f});
    board.StartPlay();
    const engine::Vector3 target = piece.GetPunch().GetPieceTargetPosition(piece);

    board.world.TouchDown(0, board.ScreenOf(piece));
    board.world.Step();
    // The distance to the target is the root of 0.36 + 0.25, about 0.78, which is inside the
    // snapping radius. The next test shows that 1.45 is outside it.
    const engine::Vector3 dropAt = target + engine::Vector3{0.6f, -0.5f, 0.0f};
    // The move gets a frame of its own before the finger lifts, so the piece is already at the
    // drop point when it is let go.
    board.world.TouchMove(0, board.Screen(dropAt));
    board.world.Step();
    board.world.TouchUp(0, board.Screen(dropAt));
    board.world.Step();

    EXPECT_FALSE(piece.IsPickupEnabled());
    EXPECT_FALSE(piece.CurrentFinger.has_value());
    EXPECT_EQ(board.Effects(), (std::vector<std::string>{"kids_drag", "kids_snap"}));
    EXPECT_EQ(piece.SortingOrder(), 2) << "the first snap";
    // Snapped pieces count on a counter of their own that starts at 1, apart from the one for
    // loose pieces, which is already at 7 here.
    EXPECT_EQ(board.Controller().CurrentSnappedSortingOrder(), 2);
    // The burst marks the point where it was let go, reaching well past the one-unit piece.
    GameParticleSystem* particles = board.Controller().ParticleSystem();
    ASSERT_NE(particles, nullptr);
    EXPECT_FLOAT_EQ(particles->Owner().Transform().LocalScale().x * GameParticleSystem::BURST_SPREAD,
        GameParticleSystem::SNAP_BURST_SHARE * 1.0f);
    ASSERT_NE(particles->Effect(), nullptr);
    // A short burst may have stopped playing while its particles still live, so either sign of it
    // counts.
    EXPECT_TRUE(particles->Effect()->IsPlaying() || !particles->Effect()->Particles().empty());
    EXPECT_EQ(particles->Effect()->SortingOrder(), GameParticleSystem::SORTING_ORDER);
    const engine::Vector3 burst = particles->Effect()->Owner().Transform().Position();
    EXPECT_NEAR(burst.x, dropAt.x, 1e-3f);
    EXPECT_NEAR(burst.y, dropAt.y, 1e-3f);
    EXPECT_FLOAT_EQ(burst.z, GameParticleSystem::EFFECT_Z);
    // The snap locks the piece in the frame of the drop but moves and turns it over time, so place
    // and angle are checked later.
    board.world.Advance(0.5);
    EXPECT_NEAR(piece.Position().x, target.x, 1e-4f);
    EXPECT_NEAR(piece.Position().y, target.y, 1e-4f);
    EXPECT_NEAR(Rotation(piece), 0.0f, 1e-3f);

    // It can never be taken again: a finger on it takes nothing, or what lies below.
    board.world.TouchDown(1, board.ScreenOf(piece));
    board.world.Step();
    EXPECT_FALSE(piece.CurrentFinger.has_value());
    EXPECT_TRUE(board.Controller().GameInputs().empty());
    EXPECT_TRUE(board.Effects().empty());
    // Lifts the finger, as one that stays down could still take a piece by sliding onto it.
    board.world.TouchUp(1, board.ScreenOf(piece));
    board.world.Step();

    // A second snap takes the next order.
    const engine::Vector3 otherTarget = other.GetPunch().GetPieceTargetPosition(other);
    board.world.TouchDown(2, board.ScreenOf(other));
    board.world.Step();
    board.world.TouchMove(2, board.Screen(otherTarget));
    board.world.Step();
    board.world.TouchUp(2, board.Screen(otherTarget));
    board.world.Step();
    // The first snap took 2, so this one takes 3, although the loose pieces' counter has moved on
    // as well.
    EXPECT_EQ(other.SortingOrder(), 3);
}

TEST(DragInput, ADropJustOutsideTheSnappingRadiusStaysWhereItFell)
{
    HandBoard board(3, 2);
    PuzzlePiece& piece = board.AddPiece(0, 0, {3.0f, 3.0f, 0.0f}, -25);
    board.StartPlay();
    // 1.45 units to the side of the target, with no offset in y, so the distance is the same 1.45.
    const engine::Vector3 dropAt = piece.GetPunch().GetPieceTargetPosition(piece) + engine::Vector3{1.45f, 0.0f, 0.0f};
    board.world.TouchDown(0, board.ScreenOf(piece));
    board.world.Step();
    board.world.TouchMove(0, board.Screen(dropAt));
    board.world.Step();
    board.world.TouchUp(0, board.Screen(dropAt));
    board.world.Step();
    board.world.Advance(0.5);
    EXPECT_TRUE(piece.IsPickupEnabled());
    EXPECT_EQ(board.Effects(), (std::vector<std::string>{"kids_drag", "kids_drop"}));
    // A drop that doesn't snap keeps its position and only turns back to the scattered angle, here
    // -25.
    EXPECT_NEAR(piece.Position().x, dropAt.x, 1e-3f);
    EXPECT_NEAR(Rotation(piece), -25.0f, 1e-3f);
    // Still at its starting value: only a snap may raise this counter.
    EXPECT_EQ(board.Controller().CurrentSnappedSortingOrder(), 1);
    EXPECT_EQ(piece.SortingOrder(), board.Controller().CurrentSortingOrder());
}

// On a desktop build the mouse buttons are the fingers: the left button drags a piece, and with
// both held the right one takes the piece below it.
TEST(DragInput, MouseButtonsDragPiecesOnTheDesktop)
{
    HandBoard board(3, 2);
    // The other tests drive their boards by touches; this turns the controller over to the mouse
    // buttons before the first frame of play.
    MouseTouchInputController::SetUseTouchesOverride(false);
    PuzzlePiece& lower = board.AddPiece(0, 0, {0.0f, 0.0f, 0.0f});
    PuzzlePiece& upper = board.AddPiece(1, 0, {0.3f, 0.0f, 0.0f});
    board.StartPlay();

    // x = 0.2 lies on both pieces, whose centres are at 0 and 0.3.
    board.world.MouseMove(board.Screen({0.2f, 0.0f, 0.0f}));
    board.world.TouchDown(0, board.Screen({0.2f, 0.0f, 0.0f})); // touches are not read here
    board.world.Step();
    EXPECT_TRUE(board.Controller().GameInputs().empty());

    board.world.MouseButton(engine::MouseButton::Left, true);
    board.world.Step();
    // The left button counts as finger 0 and the right one as finger 1.
    EXPECT_EQ(upper.CurrentFinger, 0);
    board.world.MouseButton(engine::MouseButton::Right, true);
    board.world.Step();
    EXPECT_EQ(lower.CurrentFinger, 1);

    board.world.MouseMove(board.Screen({-2.8f, 2.0f, 0.0f}));
    board.world.Step();
    // Both buttons share one pointer, but each piece keeps its own offset: 0.3 - 0.2 = 0.1 gives
    // -2.7 for the upper piece, and 0 - 0.2 = -0.2 gives -3.0 for the lower.
    EXPECT_NEAR(upper.Position().x, -2.7f, 1e-3f);
    EXPECT_NEAR(lower.Position().x, -3.0f, 1e-3f);

    board.world.MouseButton(engine::MouseButton::Left, false);
    board.world.Step();
    EXPECT_FALSE(upper.CurrentFinger.has_value());
    EXPECT_EQ(lower.CurrentFinger, 1);
    // Two pick-ups and one drop: the piece held by the right button hasn't made its sound yet.
    EXPECT_EQ(board.Effects(), (std::vector<std::string>{"kids_drag", "kids_drag", "kids_drop"}));
}

TEST(DragInput, NothingMovesWhilePlayIsNotRunning)
{
    // Covers both the time before play and the time after it.
    for (GameState state : {GameState::Initializing, GameState::GameOver}) {
        HandBoard board(3, 2);
        PuzzlePiece& piece = board.AddPiece(0, 0, {0.0f, 0.0f, 0.0f});
        board.Controller().SetState(state);
        board.world.TouchDown(0, board.ScreenOf(piece));
        // A finger rests on the piece for six seconds. No idle time may gather either, or the
        // dragging hint could come up over an intro or a finished board.
        board.world.Advance(6.0);
        EXPECT_FALSE(piece.CurrentFinger.has_value());
        EXPECT_FLOAT_EQ(board.Controller().IdleTime(), 0.0f);
        EXPECT_FALSE(board.game->GameMenu->IsShowingPuzzlePieceDraggingHint());
    }
}

TEST(DragInput, ResetForgetsTheFingersButLeavesThePieces)
{
    HandBoard board(3, 2);
    PuzzlePiece& piece = board.AddPiece(0, 0, {0.0f, 0.0f, 0.0f});
    board.StartPlay();
    board.world.TouchDown(0, board.ScreenOf(piece));
    board.world.Step();
    const int held = piece.SortingOrder();
    // Set to something other than 0, so that the reset has a value to clear.
    board.Controller().SetIdleTime(3.0f);
    board.Controller().Reset();
    EXPECT_TRUE(board.Controller().GameInputs().empty());
    EXPECT_EQ(board.Controller().CurrentSortingOrder(), 1);
    EXPECT_EQ(board.Controller().CurrentSnappedSortingOrder(), 1);
    EXPECT_FLOAT_EQ(board.Controller().IdleTime(), 0.0f);
    EXPECT_EQ(piece.SortingOrder(), held);
    // Only the controller's side is cleared. The piece still names finger 0 and keeps its held
    // order, so code that resets in the middle of a drag has to put the pieces right itself.
    EXPECT_EQ(piece.CurrentFinger, 0);
}

TEST(DragInput, AnInputInAnUnexpectedStateWarnsAndStaysAsItIs)
{
    HandBoard board(3, 2);
    // Made directly, without a finger or a piece, because Update has to turn away this state
    // before it needs either.
    GameInput input(board.Controller());
    input.State = GameInputState::Finished;
    input.Update();
    EXPECT_EQ(input.State, GameInputState::Finished);
    // The text is compared as it is logged, so the message and this string have to change
    // together.
    EXPECT_TRUE(test::World::LogContains(engine::LogLevel::Warning, "GameInput.Update() is excuted in state Finished"));
}

TEST(DragInput, SceneOffsetBetweenTwoPieceCentres)
{
    HandBoard board(3, 2);
    // Both pieces are placed at the origin, which shows that the offset comes from their cells and
    // not from where they lie.
    PuzzlePiece& a = board.AddPiece(2, 1, {});
    PuzzlePiece& b = board.AddPiece(0, 0, {});
    const engine::Vector2 offset = GameInput::CalculateSceneOffset(a, b);
    // Cell (2, 1) against (0, 0): two columns give x = 2, and one row further down gives y = -1,
    // because rows count downwards while the scene's y points up.
    EXPECT_FLOAT_EQ(offset.x, 2.0f);
    EXPECT_FLOAT_EQ(offset.y, -1.0f);
    board.game->Punch.MirrorScaleX = -1.0f;
    // Mirroring the punch turns the sign of the sideways part, from 2 to -2.
    EXPECT_FLOAT_EQ(GameInput::CalculateSceneOffset(a, b).x, -2.0f);
}

} // namespace
