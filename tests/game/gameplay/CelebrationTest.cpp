#include "tests/game/gameplay/HandBoard.h"

#include "game/app/AudioManager.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameModeController.h"
#include "game/gameplay/WinStar.h"

#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using gameplay_test::HandBoard;

float Scale(const PuzzlePiece& piece) { return piece.Owner().Transform().LocalScale().x; }

// The pulses of a finished 3x2 board: orders handed out from the end of the spiral, each piece
// swelling by the scale and staying inside the picture's frame, lying on top from the middle of
// its pulse and back on the base order when it is over.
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
    // The corner piece (one unit square, centre (-1, -0.5) in a 3 by 2 picture) would move out;
    // swollen to 1.25 it is drawn in so that its outer edges stay on the frame's.
    board.world.Advance(t);
    EXPECT_NEAR(Scale(*spiral[0]), 1.25f, 0.03f);
    EXPECT_NEAR(spiral[0]->Position().x, -1.5f + 0.625f, 0.03f);
    EXPECT_NEAR(spiral[0]->Position().y, -1.0f + 0.625f, 0.03f);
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

// The height of a pulse: out from the centre by the fraction t, the pull at most the limit, and
// drawn back into the frame when the swollen piece would reach over it.
TEST(Celebration, APulseStaysInsideThePictureFrame)
{
    struct Case {
        const char* what;
        engine::Vector2 position;
        engine::Vector2 pull;
        engine::Vector2 pieceHalf;
        engine::Vector2 expected;
    };
    const engine::Vector2 picture{5.0f, 4.0f};
    const float t = 0.1f;
    const float s = 1.1f;
    const Case cases[] = {
        {"inner piece moves out freely", {1.0f, -2.0f}, {100.0f, 100.0f}, {0.5f, 0.5f}, {1.1f, -2.2f}},
        {"the pull is limited", {3.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {3.1f, 0.0f}},
        {"edge piece is drawn in", {4.5f, -3.5f}, {100.0f, 100.0f}, {0.5f, 0.5f}, {4.45f, -3.45f}},
        {"a piece wider than the frame keeps its place", {0.5f, 1.0f}, {100.0f, 100.0f}, {5.0f, 0.5f}, {0.5f, 1.1f}},
    };
    for (const Case& c : cases) {
        const engine::Vector2 peak = GameModeController::PulsePeak(c.position, c.pull, c.pieceHalf, picture, t, s);
        EXPECT_NEAR(peak.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(peak.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_LE(std::abs(peak.y) + c.pieceHalf.y * s, picture.y + 1e-4f) << c.what;
    }
}

// Under the pulses the picture is whole, so a swollen piece uncovers its own picture and not the
// table; a restart brings back the faint picture the child matches pieces against.
TEST(Celebration, ThePictureUnderThePulsesIsWholeUntilARestart)
{
    HandBoard board(3, 2);
    board.AddAllPieces();
    SnapPreview& preview = *board.game->SnapPreview;
    const auto faintness = [&] {
        return preview.GetComponent<engine::SpriteRenderer>()->GetMaterial().GetFloat(engine::shaderprops::FAINTNESS);
    };
    const float faint = faintness();
    ASSERT_LT(faint, 0.5f);
    board.StartPlay();
    for (PuzzlePiece* piece : board.game->PuzzlePieces) piece->SetIsPickupEnabled(false);
    board.world.Advance(GameModeController::CELEBRATION_DELAY + 0.05);
    ASSERT_EQ(board.Controller().State(), GameState::GameOver);
    EXPECT_NEAR(faintness(), 1.0f, 1e-4f);

    board.world.Advance(5.0);
    board.game->Restart();
    board.world.Advance(Game::ZOOM_OUT_TIME + 0.1);
    EXPECT_NEAR(faintness(), faint, 1e-4f);
}

// After the pulses the big star grows over the middle of the picture and flies onto the restart
// button's spot, landing in the frame the button appears, then fades into it; a game left
// while it flies takes it away.
TEST(Celebration, TheStarGrowsOverThePictureAndLandsWhereTheRestartButtonAppears)
{
    HandBoard board(3, 2);
    board.AddAllPieces();
    GameMenu& menu = *board.game->GameMenu;
    WinStar& star = *menu.WinStar;
    engine::SceneObject& restart = menu.RestartButton->Owner();
    board.StartPlay();
    for (PuzzlePiece* piece : board.game->PuzzlePieces) piece->SetIsPickupEnabled(false);
    board.world.Step();
    ASSERT_EQ(board.Controller().State(), GameState::GameOver);
    const double pulses = GameModeController::CELEBRATION_DELAY + 1.4;
    board.world.Advance(pulses - 0.05);
    EXPECT_FALSE(star.IsShowing()) << "not during the pulses";
    const std::vector<std::string> beforeStar = board.Effects();
    EXPECT_EQ(std::count(beforeStar.begin(), beforeStar.end(), AudioManager::WIN_STAR), 0);

    // Grown (the pop's overshoot over), still in the middle.
    for (int frame = 0; frame < 30 && !star.IsShowing(); ++frame) board.world.Step();
    ASSERT_TRUE(star.IsShowing());
    board.world.Advance(WinStar::GROW_TIME * 0.9);
    const engine::Rect grown = engine::RectTransform::On(star.Owner()).ScreenRect();
    const engine::Vector2 middle = board.camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(grown.Center().x, middle.x, 2.0f);
    EXPECT_NEAR(grown.Center().y, middle.y, 2.0f);
    EXPECT_NEAR(grown.width, WinStar::GROWN_SHARE * 1200.0f, 0.08f * WinStar::GROWN_SHARE * 1200.0f)
        << "a share of the shorter side";
    EXPECT_FALSE(restart.ActiveSelf());
    // The button's place and size when it stands (it grows in from nothing).
    const engine::Rect button = engine::RectTransform::On(restart).ScreenRect();

    // Landing: the star lies on the button's face as the button appears.
    while (!restart.ActiveSelf()) board.world.Step();
    EXPECT_EQ(board.Effects(), std::vector<std::string>{AudioManager::WIN_STAR}) << "once, as it flies";
    const engine::Rect landed = engine::RectTransform::On(star.Owner()).ScreenRect();
    EXPECT_NEAR(landed.Center().x, button.Center().x, 2.0f);
    EXPECT_NEAR(landed.Center().y, button.Center().y, 2.0f);
    EXPECT_NEAR(landed.width, button.width, 2.0f);
    board.world.Advance(WinStar::FADE_TIME + 0.05);
    EXPECT_FALSE(star.IsShowing()) << "faded into the button";

    // Played again and left during the flight: the star goes with the menu.
    star.Play(middle, 300.0f, button, 0.7f, nullptr, nullptr);
    board.world.Advance(0.4);
    menu.SetVisible(true);
    EXPECT_FALSE(star.IsShowing());
    board.world.Advance(1.0);
    EXPECT_FALSE(star.IsShowing());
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
