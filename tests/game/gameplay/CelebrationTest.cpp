#include "tests/game/gameplay/HandBoard.h"

#include "game/gameplay/GameModeController.h"

#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gameplay_test::HandBoard;

float Scale(const PuzzlePiece& piece) { return piece.Owner().Transform().LocalScale().x; }

// The pulses of a finished 3x2 board: orders handed out from the end of the spiral, each piece
// swelling by the scale and moving out from the origin by the fraction t, lying on top from the
// middle of its pulse and back on the base order when it is over.
TEST(Celebration, PiecesPulseOneAfterTheOtherAlongTheSpiral)
{
    HandBoard board(3, 2);
    board.AddAllPieces();
    GameModeController& mode = *board.game->GameModeController;
    GameInputController& controller = board.Controller();
    controller.Reset();
    const int base = controller.CurrentSortingOrder();
    ASSERT_EQ(base, 1);

    const std::vector<PuzzlePiece*> spiral = mode.GetPuzzlePiecesInSpiralOrder();
    ASSERT_EQ(spiral.size(), 6u);
    EXPECT_EQ(spiral.front()->X, 0);
    EXPECT_EQ(spiral.front()->Y, 1);
    std::vector<engine::Vector3> start;
    for (PuzzlePiece* piece : spiral) start.push_back(piece->Position());

    const float total = mode.AnimatePuzzlePices(spiral);
    const float t = 0.2f;
    EXPECT_NEAR(total, 1.4f, 1e-5f);
    for (std::size_t i = 0; i < spiral.size(); ++i) {
        EXPECT_EQ(spiral[i]->SortingOrder(), base + 2 * static_cast<int>(spiral.size() - i)) << i;
    }
    EXPECT_EQ(controller.CurrentSortingOrder(), base + 12);

    // The first piece at the height of its pulse; the second one just starting.
    board.world.Advance(t);
    EXPECT_NEAR(Scale(*spiral[0]), 1.25f, 0.03f);
    EXPECT_NEAR(spiral[0]->Position().x, start[0].x * (1.0f + t), 0.03f);
    EXPECT_NEAR(spiral[0]->Position().y, start[0].y * (1.0f + t), 0.03f);
    EXPECT_NEAR(spiral[0]->Position().z, 1.0f, 0.1f);
    EXPECT_EQ(spiral[0]->SortingOrder(), base + 14) << "on top since the middle of its pulse";
    EXPECT_NEAR(Scale(*spiral[1]), 1.0f, 0.05f);

    // Its pulse over: back in place and on the base order, while the next ones go on.
    board.world.Advance(t + 0.02);
    EXPECT_NEAR(Scale(*spiral[0]), 1.0f, 1e-4f);
    EXPECT_NEAR(spiral[0]->Position().x, start[0].x, 1e-4f);
    EXPECT_EQ(spiral[0]->SortingOrder(), base);
    EXPECT_GT(spiral[1]->SortingOrder(), base);

    // All of them over: every piece on the base order and its shadow one lower.
    board.world.Advance(total);
    for (std::size_t i = 0; i < spiral.size(); ++i) {
        EXPECT_EQ(spiral[i]->SortingOrder(), base) << i;
        EXPECT_EQ(spiral[i]->Shadow()->SortingOrder(), base - 1) << i;
        EXPECT_NEAR(Scale(*spiral[i]), 1.0f, 1e-4f) << i;
        EXPECT_NEAR(spiral[i]->Position().x, start[i].x, 1e-4f) << i;
        EXPECT_NEAR(spiral[i]->Position().y, start[i].y, 1e-4f) << i;
    }
}

// A board where a cell has no piece: the walk stops there, and an empty board counts as
// finished only for the finish test, which the play root keeps from running on it.
TEST(Celebration, TheSpiralStopsAtAMissingPiece)
{
    HandBoard board(3, 2);
    board.AddPiece(0, 1, {});
    board.AddPiece(0, 0, {});
    board.AddPiece(2, 0, {});
    const std::vector<PuzzlePiece*> spiral = board.game->GameModeController->GetPuzzlePiecesInSpiralOrder();
    ASSERT_EQ(spiral.size(), 2u);
    EXPECT_EQ(spiral[1]->X, 0);
    EXPECT_EQ(spiral[1]->Y, 0);
}

} // namespace
