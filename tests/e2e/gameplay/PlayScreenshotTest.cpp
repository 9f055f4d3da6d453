// Play drawn by the GL renderer on an offscreen context: loose pieces with their resting
// shadows, a held piece (blue rim and its shadow),
// a snapped piece, the celebration and the finished picture with the restart button. Each frame
// is checked against the scattered board and saved as a screenshot in the build folder.
#include "game/board/Punch.h"
#include "game/board/PuzzlePiece.h"
#include "game/board/SnapPreview.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameMenu.h"
#include "game/gameplay/GameModeController.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/scenes/PlayRootBuilder.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ShaderNames.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "tests/e2e/support/GlWorld.h"
#include "tests/e2e/support/Screenshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

struct Frame {
    std::vector<std::uint8_t> rgba; // rows top first
    int Index(int x, int y) const { return static_cast<int>(e2e::PixelIndex(WIDTH, HEIGHT, x, y)); }
    // Pixels within the screen box near the held piece's rim colour (PuzzlePiece::SelectedColor).
    int BluePixels(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(HEIGHT, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(WIDTH, x1); ++x) {
                const int i = Index(x, y);
                const int r = rgba[static_cast<std::size_t>(i)];
                const int g = rgba[static_cast<std::size_t>(i + 1)];
                const int b = rgba[static_cast<std::size_t>(i + 2)];
                if (std::abs(r - 18) < 40 && std::abs(g - 145) < 40 && std::abs(b - 217) < 40) ++count;
            }
        }
        return count;
    }
    // Sum of the absolute channel differences of one pixel in two frames.
    int Distance(const Frame& other, int x, int y) const
    {
        const auto i = static_cast<std::size_t>(Index(x, y));
        int sum = 0;
        for (std::size_t c = 0; c < 3; ++c) sum += std::abs(int(rgba[i + c]) - int(other.rgba[i + c]));
        return sum;
    }
    // Mean absolute difference of two frames within a box, per channel level.
    double Difference(const Frame& other, int x0, int y0, int x1, int y1) const
    {
        double sum = 0.0;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(HEIGHT, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(WIDTH, x1); ++x) {
                const int i = Index(x, y);
                for (int c = 0; c < 3; ++c) {
                    sum += std::abs(int(rgba[static_cast<std::size_t>(i + c)]) - int(other.rgba[static_cast<std::size_t>(i + c)]));
                }
                ++n;
            }
        }
        return n ? sum / (3.0 * n) : 0.0;
    }
};

class PlayScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        _gl = std::make_unique<e2e::GlWorld>(WIDTH, HEIGHT);
        ASSERT_TRUE(_gl->Context().Ok()) << _gl->Context().Error();
        ASSERT_TRUE(_gl->Renderer().Ok()) << "GL " << _gl->Renderer().Version();
        _gl->Device().DotsPerInch = 160.0f;
        _gl->Start();
        MouseTouchInputController::SetUseTouchesOverride(true);

        engine::Scene& scene = _gl->Scene();
        _game = &BuildPlayRoot(scene);
        BuildGameMenuWidgets(scene, *_game->GameMenu);
        _game->Initialize();
        _camera = engine::Camera::Main();
    }

    void TearDown() override { _gl.reset(); }

    double Now() const { return _gl->Engine().Time().GameTime(); }
    // One frame after the background work of the last, as a scripted clock steps, so the punch's
    // read and decoding take the same frames however busy the machine is.
    void Step(double frame)
    {
        _gl->Engine().Work().WaitIdle();
        _gl->Engine().Frame(frame);
    }
    // Frames of 0.1 s while nothing is looked at: software GL draws every frame.
    void Wait(double seconds, double frame = 0.1)
    {
        const double end = Now() + seconds;
        while (Now() < end - 1e-9) Step(std::min(frame, end - Now()));
    }
    bool WaitUntil(const std::function<bool()>& condition, double seconds)
    {
        const double end = Now() + seconds;
        while (!condition()) {
            if (Now() > end) return false;
            Step(0.1);
        }
        return true;
    }
    void Touch(int finger, engine::Vector2 at, int phase)
    {
        _gl->Window().Queue([=](engine::Input& in) {
            if (phase == 0) in.PointerDown(finger, at);
            else if (phase == 1) in.PointerMove(finger, at);
            else in.PointerUp(finger, at);
        });
        Step(1.0 / 60.0);
    }
    Frame Shot(const std::string& name)
    {
        Step(1.0 / 60.0);
        Frame f;
        f.rgba = _gl->Pixels();
        EXPECT_TRUE(_gl->Save(name + ".png"));
        return f;
    }
    engine::Vector2 ScreenOf(engine::Vector3 world) const { return _camera->WorldToScreenPoint(world); }
    engine::Vector3 TargetOf(const PuzzlePiece& piece) const
    {
        const engine::Vector2 rotated = engine::math::Rotate(
            piece.GetPunch().GetPieceTargetPosition(piece).XY(), static_cast<float>(piece.GetPunch().CorrectRotation));
        return _game->SnapPreview->Owner().Transform().Position() + engine::Vector3(rotated, 0.0f);
    }
    // The piece's box on the screen, widened by a margin in pixels.
    std::array<int, 4> BoxOf(const PuzzlePiece& piece, int margin) const
    {
        const engine::Vector2 c = ScreenOf(piece.Owner().Transform().Position());
        const engine::Rect rect = piece.GetPieceRect();
        const float ppu = piece.GetPunch().PixelsPerUnit;
        const float pixelsPerUnit = static_cast<float>(HEIGHT) / (2.0f * _camera->OrthographicSize());
        const int hw = static_cast<int>(rect.width / ppu * pixelsPerUnit * 0.5f) + margin;
        const int hh = static_cast<int>(rect.height / ppu * pixelsPerUnit * 0.5f) + margin;
        return {static_cast<int>(c.x) - hw, static_cast<int>(c.y) - hh, static_cast<int>(c.x) + hw, static_cast<int>(c.y) + hh};
    }
    // Drags the piece home by touch and lifts the finger.
    void PlacePiece(PuzzlePiece& piece, int finger)
    {
        Touch(finger, ScreenOf(piece.Owner().Transform().Position()), 0);
        GameInput* input = _game->GameInputController->GameInputs().empty() ? nullptr
                                                                           : _game->GameInputController->GameInputs().front().get();
        ASSERT_NE(input, nullptr);
        PuzzlePiece* held = input->CurrentPiece();
        const engine::Vector2 end = ScreenOf(TargetOf(*held) - input->DragOffset());
        Touch(finger, end, 1);
        Touch(finger, end, 2);
    }

    std::unique_ptr<e2e::GlWorld> _gl;
    Game* _game = nullptr;
    engine::Camera* _camera = nullptr;
};

TEST_F(PlayScreenshots, HeldSnappedAndCelebratedPieces)
{
    Game::Setup.PunchID = "3x2";
    Game::Setup.Edition = "Animals";
    Game::Setup.Motif = "00001_KittenGarden";
    _game->Play(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return _game->GameInputController->State() == GameState::Running; }, 30.0));
    ASSERT_EQ(_game->PuzzlePieces.size(), 6u);

    // A held piece: lifted a little towards the middle, blue rim, shadow slid out.
    PuzzlePiece& piece = *_game->PuzzlePieces.front();
    const Frame before = Shot("gameplay_scattered");
    // Loose pieces at rest cast a soft shadow beside their edges: without it, the table around a
    // piece is lighter.
    for (PuzzlePiece* p : _game->PuzzlePieces) p->Shadow()->SetShown(false);
    const Frame flat = Shot("gameplay_scattered_without_shadows");
    for (PuzzlePiece* p : _game->PuzzlePieces) p->Shadow()->SetShown(true);
    const auto around = BoxOf(piece, 10);
    int shaded = 0;
    for (int y = std::max(0, around[1]); y < std::min(HEIGHT, around[3]); ++y)
        for (int x = std::max(0, around[0]); x < std::min(WIDTH, around[2]); ++x) shaded += flat.Distance(before, x, y) > 30;
    EXPECT_GT(shaded, 100) << "the resting shadow beside a loose piece";
    const auto box = BoxOf(piece, 4);
    const int blueBefore = before.BluePixels(box[0], box[1], box[2], box[3]);
    const engine::Vector2 at = ScreenOf(piece.Owner().Transform().Position());
    Touch(0, at, 0);
    ASSERT_EQ(piece.CurrentFinger, 0);
    Wait(1.1, 1.0 / 30.0);
    const Frame held = Shot("gameplay_held");
    const int blueHeld = held.BluePixels(box[0], box[1], box[2], box[3]);
    EXPECT_GT(blueHeld, blueBefore + 200) << "the held piece's blue rim";
    // The shadow lies down and to the right of the piece, outside its own box.
    const auto shadowBox = BoxOf(piece, 0);
    const int shift = static_cast<int>(PuzzlePiece::SHADOW_DISTANCE * HEIGHT / (2.0f * _camera->OrthographicSize()));
    EXPECT_GT(held.Difference(before, shadowBox[2], shadowBox[1] - shift, shadowBox[2] + shift, shadowBox[3] - shift), 3.0)
        << "the shadow beside the held piece";

    // Dropped home: it glides into place, the rim goes, the picture shows there.
    const engine::Vector3 target = TargetOf(piece);
    const engine::Vector2 end = ScreenOf(target - _game->GameInputController->GameInputs().front()->DragOffset());
    Touch(0, end, 1);
    Touch(0, end, 2);
    ASSERT_FALSE(piece.IsPickupEnabled());
    Wait(1.0, 1.0 / 30.0);
    const Frame snapped = Shot("gameplay_snapped");
    const auto homeBox = BoxOf(piece, 0);
    EXPECT_LT(snapped.BluePixels(homeBox[0], homeBox[1], homeBox[2], homeBox[3]), blueHeld / 4);
    EXPECT_GT(snapped.Difference(before, homeBox[0], homeBox[1], homeBox[2], homeBox[3]), 3.0)
        << "the piece now covers its place";

    // The rest, then the celebration half-way through its pulses and the finished picture.
    for (std::size_t i = 1; i < _game->PuzzlePieces.size(); ++i) {
        PuzzlePiece& next = *_game->PuzzlePieces[i];
        if (!next.IsPickupEnabled()) continue;
        PlacePiece(next, static_cast<int>(i));
        Wait(0.2, 1.0 / 30.0);
    }
    ASSERT_TRUE(WaitUntil([&] { return _game->GameInputController->State() == GameState::GameOver; }, 2.0));
    Wait(0.1 + 0.7, 1.0 / 30.0);
    const Frame celebration = Shot("gameplay_celebration");
    EXPECT_GT(celebration.Difference(before, 0, 0, WIDTH, HEIGHT), 10.0) << "the camera has closed in";
    ASSERT_TRUE(WaitUntil([&] { return _game->GameMenu->RestartButton->Owner().ActiveInHierarchy(); }, 5.0));
    Wait(1.2);
    const Frame finished = Shot("gameplay_finished");
    // The whole picture in close-up, nothing like the scattered board.
    EXPECT_GT(finished.Difference(before, 0, 0, WIDTH, HEIGHT), 10.0);
}

// The celebration's pulses at the height of each one, each frame beside three drawn at the same
// moment: the empty board (table and faint picture, no piece), the whole picture, the bare table.
// A swollen piece uncovers part of its own place: that must show the picture, never the empty
// board (a hole: the frame matches the empty board where that differs clearly from the
// picture). And no pulsing piece may reach out of the picture's frame onto the table.
TEST_F(PlayScreenshots, CelebrationPulsesLeaveNoHolesAndStayInTheFrame)
{
    Game::Setup.PunchID = "3x2";
    Game::Setup.Edition = "Animals";
    Game::Setup.Motif = "00001_KittenGarden";
    _game->Play(nullptr);
    ASSERT_TRUE(WaitUntil([&] { return _game->GameInputController->State() == GameState::Running; }, 30.0));
    // The snap sparkles would cross the frame's edge; they are not what is looked at here.
    if (GameParticleSystem* sparkles = _game->GameInputController->ParticleSystem()) sparkles->Owner().SetActive(false);
    engine::SpriteRenderer& preview = *_game->SnapPreview->GetComponent<engine::SpriteRenderer>();
    const float faint = preview.GetMaterial().GetFloat(engine::shaderprops::FAINTNESS);
    ASSERT_LT(faint, 0.5f);

    for (std::size_t i = 0; i < _game->PuzzlePieces.size(); ++i) {
        PuzzlePiece& piece = *_game->PuzzlePieces[i];
        if (!piece.IsPickupEnabled()) continue;
        PlacePiece(piece, static_cast<int>(i));
        // Short frames: the moment the game ends times the pulses.
        for (int frame = 0; frame < 12 && _game->GameInputController->State() != GameState::GameOver; ++frame)
            _gl->Engine().Frame(1.0 / 60.0);
    }
    ASSERT_EQ(_game->GameInputController->State(), GameState::GameOver);
    const double over = Now();

    const Punch& punch = _game->Punch;
    const engine::Vector3 centre = _game->SnapPreview->Owner().Transform().Position();
    const engine::Vector3 half{punch.Width / punch.PixelsPerUnit * 0.5f, punch.Height / punch.PixelsPerUnit * 0.5f, 0.0f};
    const auto draw = [&](bool pieces, bool previewShown, float faintness) {
        for (PuzzlePiece* piece : _game->PuzzlePieces) piece->GetSpriteRenderer()->SetShown(pieces);
        preview.SetShown(previewShown);
        const float kept = preview.GetMaterial().GetFloat(engine::shaderprops::FAINTNESS);
        preview.GetMaterial().SetFloat(engine::shaderprops::FAINTNESS, faintness);
        _gl->Engine().Frame(0.0);
        preview.GetMaterial().SetFloat(engine::shaderprops::FAINTNESS, kept);
        Frame f;
        f.rgba = _gl->Pixels();
        return f;
    };

    const auto timing = GameModeController::GetPulseTiming(punch.NumberOfPieces());
    for (int pulse = 0; pulse < punch.NumberOfPieces(); ++pulse) {
        Wait(over + GameModeController::CELEBRATION_DELAY + (pulse + 1) * timing.Time - Now(), 1.0 / 30.0);
        const Frame shown = Shot("gameplay_pulse_" + std::to_string(pulse));
        const Frame empty = draw(false, true, faint);
        const Frame whole = draw(false, true, 1.0f);
        const Frame table = draw(false, false, faint);
        draw(true, true, preview.GetMaterial().GetFloat(engine::shaderprops::FAINTNESS));

        const engine::Vector2 low = ScreenOf(centre - half);
        const engine::Vector2 high = ScreenOf(centre + half);
        const int x0 = static_cast<int>(std::min(low.x, high.x));
        const int x1 = static_cast<int>(std::max(low.x, high.x));
        const int y0 = static_cast<int>(std::min(low.y, high.y));
        const int y1 = static_cast<int>(std::max(low.y, high.y));
        constexpr int EDGE = 4;
        // A hole pixel matches the empty board with all its neighbours; a swollen piece's own
        // picture matches it only here and there, by chance.
        const auto matchesEmpty = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (shown.Distance(empty, x + dx, y + dy) > 6) return false;
            return true;
        };
        int holes = 0;
        int outside = 0;
        for (int y = 1; y < HEIGHT - 1; ++y) {
            for (int x = 1; x < WIDTH - 1; ++x) {
                const bool inside = x > x0 + EDGE && x < x1 - EDGE && y > y0 + EDGE && y < y1 - EDGE;
                const bool beyond = x < x0 - EDGE || x > x1 + EDGE || y < y0 - EDGE || y > y1 + EDGE;
                if (inside && empty.Distance(whole, x, y) > 40 && matchesEmpty(x, y)) ++holes;
                if (beyond && shown.Distance(table, x, y) > 30) ++outside;
            }
        }
        EXPECT_LT(holes, 50) << "pulse " << pulse << ": the empty board shows through the picture";
        EXPECT_EQ(outside, 0) << "pulse " << pulse << ": a piece reaches out of the picture's frame";
    }
}

} // namespace
