// The board as the child sees it, drawn by the GL renderer: every punch laid out finished must
// look like its motif drawn whole (only the anti-aliasing along the cut lines may differ), and
// the ring of scattered pieces must keep every piece inside the view on wide and 4:3 screens.
// Screenshots land in <build>/e2e_board/.
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/sequence/Routine.h"
#include "game/board/Punch.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/scenes/PlayRootBuilder.h"
#include "tests/e2e/support/GlWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace {

constexpr double FRAME = 1.0 / 60.0;
const std::string SHOTS = "e2e_board";

// One engine on a GL context of the given size, with the play root built and initialised.
class GlBoard {
public:
    GlBoard(int width, int height) : _gl(width, height)
    {
        if (!_gl.HasRenderer() || !_gl.Renderer().Ok()) return;
        _gl.Start().Tweens().Init(512);
        _game = &BuildPlayRoot(_gl.Scene());
        _game->Initialize();
        _game->Owner().SetActive(true);
    }
    ~GlBoard() { _game = nullptr; }

    bool Ok() const { return _game != nullptr; }
    std::string Problem() const
    {
        if (!_gl.Context().Ok()) return "no GL context: " + _gl.Context().Error();
        return "the GL renderer did not start";
    }
    Game& GetGame() { return *_game; }
    engine::Camera& Camera() { return *engine::Camera::Main(); }
    engine::Scene& Scene() { return _gl.Scene(); }
    void Step(int frames = 1, double seconds = FRAME) { _gl.Step(frames, seconds); }

    // The loader's sequence for the punch, one step per frame, as the intro runs it.
    bool Load(const std::string& edition, const std::string& motif, const std::string& punch)
    {
        Game::Setup.Edition = edition;
        Game::Setup.Motif = motif;
        Game::Setup.PunchID = punch;
        if (!PuzzleLoader::LoadMotif()) return false;
        _game->GameInputController->Reset();
        engine::Routine load = _game->Loader().InitializeSequence(
            _game->PuzzlePieceMaterial(), _game->PuzzlePieceShadowMaterial(), Game::Setup);
        // Every frame is drawn in software: give the background read time between frames.
        while (load.StepOnce()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            _gl.Step(1, FRAME);
        }
        return !_game->PuzzlePieces.empty();
    }

    std::vector<std::uint8_t> Pixels() const { return _gl.Pixels(); }
    void Save(const std::string& name) const { _gl.Save(SHOTS + "/" + name); }
    int Width() const { return _gl.Width(); }
    int Height() const { return _gl.Height(); }

private:
    e2e::GlWorld _gl;
    Game* _game = nullptr;
};

struct Difference {
    double mean = 0.0;
    double overEight = 0.0; // share of pixels off by more than 8 levels in some channel
    double overSixtyFour = 0.0;
    int max = 0;
};

// Compares the pixels of the rectangle [x0, x1) x [y0, y1) (rows top first) of two frames.
Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width, int x0, int y0,
    int x1, int y1)
{
    Difference d;
    long long count = 0;
    long long sum = 0;
    long long over8 = 0;
    long long over64 = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
            sum += worst;
            over8 += worst > 8;
            over64 += worst > 64;
            d.max = std::max(d.max, worst);
            ++count;
        }
    }
    if (count > 0) {
        d.mean = double(sum) / double(count);
        d.overEight = double(over8) / double(count);
        d.overSixtyFour = double(over64) / double(count);
    }
    return d;
}

struct FinishedCase {
    const char* edition;
    const char* motif;
    const char* punch;
};

void PrintTo(const FinishedCase& c, std::ostream* out) { *out << c.punch << " of " << c.edition << "/" << c.motif; }

class FinishedBoardTest : public ::testing::TestWithParam<FinishedCase> {};

TEST_P(FinishedBoardTest, LooksLikeTheMotifDrawnWhole)
{
    const FinishedCase c = GetParam();
    GlBoard board(1200, 900);
    ASSERT_TRUE(board.Ok()) << board.Problem();
    ASSERT_TRUE(board.Load(c.edition, c.motif, c.punch)) << c.punch;
    Game& game = board.GetGame();

    // The finished picture: every piece on its target, finished, the preview out of the way.
    const float pictureW = game.Punch.Width / game.Punch.PixelsPerUnit;
    const float pictureH = game.Punch.Height / game.Punch.PixelsPerUnit;
    board.Camera().SetOrthographicSize(pictureH * 0.5f * 1.04f);
    game.SnapPreview->Owner().SetActive(false);
    for (PuzzlePiece* piece : game.PuzzlePieces) {
        piece->Owner().SetActive(true);
        piece->SetPosition(piece->GetPunch().GetPieceTargetPosition(*piece));
        piece->SetRotation(0.0f, false);
    }
    game.SetPiecesState(PuzzlePieceRenderState::Finished, false, 0.0f);
    board.Step();
    const std::vector<std::uint8_t> pieces = board.Pixels();
    board.Save(std::string("finished_") + c.punch + ".png");

    // The motif drawn whole over the same rectangle.
    for (PuzzlePiece* piece : game.PuzzlePieces) piece->Owner().SetActive(false);
    const auto motif = PuzzleLoader::CurrentMotif();
    engine::SceneObject& whole = board.Scene().CreateObject("whole motif");
    auto& renderer = whole.AddComponent<engine::SpriteRenderer>();
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(engine::shaders::SPRITE));
    renderer.SetSprite(engine::Sprite::WholeTexture("whole", motif, float(motif->Width()) / pictureW));
    board.Step();
    const std::vector<std::uint8_t> reference = board.Pixels();
    board.Save(std::string("motif_") + c.punch + ".png");

    // The picture's rectangle on screen (rows top first), less a 2-pixel rim where the outer
    // edge is anti-aliased.
    const engine::Vector2 lo = board.Camera().WorldToScreenPoint({-pictureW * 0.5f, -pictureH * 0.5f, 0.0f});
    const engine::Vector2 hi = board.Camera().WorldToScreenPoint({pictureW * 0.5f, pictureH * 0.5f, 0.0f});
    const int x0 = int(std::ceil(lo.x)) + 2;
    const int x1 = int(std::floor(hi.x)) - 2;
    const int top = board.Height() - int(std::floor(hi.y)) + 2;
    const int bottom = board.Height() - int(std::ceil(lo.y)) - 2;
    const Difference d = Compare(pieces, reference, board.Width(), x0, top, x1, bottom);
    RecordProperty("mean_difference", std::to_string(d.mean));
    std::cout << c.punch << ": mean " << d.mean << ", over 8 levels " << d.overEight * 100.0 << " %, over 64 levels "
              << d.overSixtyFour * 100.0 << " %, max " << d.max << "\n";
    EXPECT_LT(d.mean, 1.0) << c.punch;
    // Cut lines cover well under 2 % of the picture; away from them the two must agree.
    EXPECT_LT(d.overEight, 0.02) << c.punch;
    EXPECT_LT(d.overSixtyFour, 0.002) << c.punch;

    // As the intro shows it: the finished pieces over the faint preview, which must not show
    // through along the cuts.
    whole.SetActive(false);
    game.SnapPreview->Owner().SetActive(true);
    for (PuzzlePiece* piece : game.PuzzlePieces) piece->Owner().SetActive(true);
    board.Step();
    const std::vector<std::uint8_t> intro = board.Pixels();
    board.Save(std::string("intro_") + c.punch + ".png");
    const Difference withPreview = Compare(intro, reference, board.Width(), x0, top, x1, bottom);
    std::cout << c.punch << " over the preview: mean " << withPreview.mean << ", over 8 levels "
              << withPreview.overEight * 100.0 << " %\n";
    EXPECT_LT(withPreview.mean, 1.0) << c.punch;
    EXPECT_LT(withPreview.overEight, 0.02) << c.punch;
}

INSTANTIATE_TEST_SUITE_P(EveryPunch, FinishedBoardTest,
    ::testing::Values(FinishedCase{"Comics", "00100_Robots", "3x2"}, FinishedCase{"Animals", "00003_HappyFarm", "4x3"},
        FinishedCase{"Comics", "00102_Dragon", "5x4"}, FinishedCase{"Animals", "00003_HappyFarm", "7x5"}),
    [](const ::testing::TestParamInfo<FinishedCase>& info) { return std::string("Punch") + info.param.punch[0] + "x" + info.param.punch[2]; });

struct RingCase {
    int width;
    int height;
    const char* punch;
    float zoom;
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << c.punch << " on " << c.width << "x" << c.height; }

class RingLayoutTest : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingLayoutTest, KeepsEveryPieceInsideTheView)
{
    const RingCase c = GetParam();
    GlBoard board(c.width, c.height);
    ASSERT_TRUE(board.Ok()) << board.Problem();
    Game& game = board.GetGame();
    // As the intro does: the play size while the layouter measures the screen.
    game.SetInitialZoom(c.zoom);
    game.SetCameraZoom(c.zoom, false);
    ASSERT_TRUE(board.Load("Animals", "00003_HappyFarm", c.punch));
    game.PuzzleLayouter->Initialize(game.PuzzlePieces, 0.0f, false, true);
    game.SetPiecesState(PuzzlePieceRenderState::Idle, false, 0.0f);
    // The flights take 0.5 s: two long frames finish them without drawing thirty-odd frames.
    board.Step(2, 0.3);
    const std::string shot = std::string("ring_") + c.punch + "_" + std::to_string(c.width) + "x" +
                             std::to_string(c.height) + ".png";
    board.Save(shot);

    const engine::Vector2 half = board.Camera().HalfExtents();
    const float insetX = half.x * 2.0f * 0.02f;
    const float insetY = half.y * 2.0f * 0.02f;
    for (const PuzzlePiece* piece : game.PuzzlePieces) {
        const engine::Vector3 at = piece->Transform().Position();
        const engine::Sprite& sprite = *piece->Sprite();
        const float hw = sprite.Rect().Width * 0.5f / game.Punch.PixelsPerUnit;
        const float hh = sprite.Rect().Height * 0.5f / game.Punch.PixelsPerUnit;
        // The untilted rectangle inside the 2 % inset (a tilt of up to 9 degrees turns only the
        // transparent corners of the sprite's box past it).
        EXPECT_GE(at.x - hw, -half.x + insetX - 1e-3f) << piece->Owner().Name();
        EXPECT_LE(at.x + hw, half.x - insetX + 1e-3f) << piece->Owner().Name();
        EXPECT_GE(at.y - hh, -half.y + insetY - 1e-3f) << piece->Owner().Name();
        EXPECT_LE(at.y + hh, half.y - insetY + 1e-3f) << piece->Owner().Name();
    }
}

INSTANTIATE_TEST_SUITE_P(WideAndFourThree, RingLayoutTest,
    ::testing::Values(RingCase{1920, 1080, "3x2", 8.0f}, RingCase{1600, 1200, "3x2", 8.0f},
        RingCase{1920, 1080, "7x5", 12.0f}, RingCase{1600, 1200, "7x5", 12.0f}, RingCase{1920, 1080, "4x3", 11.0f},
        RingCase{1600, 1200, "5x4", 12.0f}),
    [](const ::testing::TestParamInfo<RingCase>& info) {
        return std::string("Punch") + info.param.punch[0] + "x" + info.param.punch[2] + "_" +
               std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace
