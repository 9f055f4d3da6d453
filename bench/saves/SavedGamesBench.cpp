/*
 * Measures what saving costs a running game: the time of one full save, and the rate of writes
 * while pieces are dropped without pause. Both benchmarks hand their timed loop as a callback to a
 * shared harness, which builds the engine and game, plays frames until the game runs, calls the
 * loop, then tears everything down. The saved-games store and the engine's statics are
 * process-wide, so the harness resets the statics before and after each run and gives the store a
 * new folder.
 */
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/app/SavedGames.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameProgress.h"
#include "game/gameplay/MouseTouchInputController.h"
#include "game/scenes/GameMenuBuilder.h"
#include "game/scenes/PlayRootBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A running 35-piece game on the headless backend, its saved games kept in a fresh folder on
// disk (so every write is the real crash-safe one, with its syncs); `body` runs while it plays.
void WithRunningGame(benchmark::State& state, const std::function<void(engine::Engine&, headless::HeadlessWindow&, Game&)>& body)
{
    // The benchmark library can call one function several times in a process, to settle the
    // iteration count and for repetitions, and each call comes through here and builds a new
    // engine.
    engine::Engine::ResetStatics();
    engine::Log::SetEcho(false);
    engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
    engine::PackagedData::SetRoot(LURV_DATA_DIR "/StreamingAssets");
    // mkdtemp overwrites the XXXXXX in place, so the string must be writable; afterwards it holds
    // the real folder name used for opening and for removal.
    std::string folder = (std::filesystem::temp_directory_path() / "lurv-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    SavedGames::Instance().Open(std::filesystem::path(folder) / SavedGames::FOLDER_NAME);
    headless::HeadlessDevice device;
    device.Width = 1920;
    device.Height = 1080;
    device.DotsPerInch = 160.0f;
    headless::HeadlessWindow window{device};
    engine::Platform platform;
    platform.device = &device;
    platform.window = &window;
    {
        // The inner scope destroys the services and the engine before the statics are reset and
        // the folder is deleted, while the device and window they point to still exist.
        engine::Engine engine(platform);
        engine::EngineServices services(engine);
        engine.Tweens().Init(512);
        MouseTouchInputController::SetUseTouchesOverride(true);
        engine::Scene& scene = engine.Scenes().ActiveScene();
        Game& game = BuildPlayRoot(scene);
        BuildGameMenuWidgets(scene, *game.GameMenu);
        game.Initialize();
        Game::Setup.PunchID = "7x5";
        Game::Setup.Edition = "Animals";
        Game::Setup.Motif = "00000_Mices";
        game.Play(nullptr);
        GameInputController& controller = *game.GameInputController;
        // Stops at the first running frame; the cap of 3000 steps of 1/60 s allows 50 seconds of
        // game time.
        for (int i = 0; i < 3000 && controller.State() != GameState::Running; ++i) engine.Frame(FRAME);
        // The drop benchmark indexes pieces modulo 35, so any other count must not reach the body.
        if (controller.State() != GameState::Running || game.PuzzlePieces.size() != 35) {
            state.SkipWithError("the 7x5 game did not start");
        } else {
            body(engine, window, game);
        }
        // The override is static and would otherwise carry over into the next run.
        MouseTouchInputController::SetUseTouchesOverride(std::nullopt);
    }
    engine::Engine::ResetStatics();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// One save of a 35-piece game as the game makes it: the board captured and written crash-safely
// (temporary file, sync, backup link, rename, folder sync).
void BM_SaveOne35PieceGame(benchmark::State& state)
{
    WithRunningGame(state, [&state](engine::Engine&, headless::HeadlessWindow&, Game& game) {
        // Capturing the board is timed together with the write; the capture for the byte count
        // below runs after the loop, untimed.
        for (auto _ : state) {
            benchmark::DoNotOptimize(SavedGames::Instance().Store(GameProgress::Capture(game, true)));
        }
        state.counters["pieces"] = static_cast<double>(game.PuzzlePieces.size());
        state.counters["bytes"] = static_cast<double>(GameProgress::Capture(game, true).Serialize().size());
    });
}
BENCHMARK(BM_SaveOne35PieceGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten seconds of play at 60 frames a second in which a finger drops a piece every third frame:
// how many writes the coalescing lets through per second (the goal is at most five).
void BM_WritesPerSecondUnderContinuousDrops(benchmark::State& state)
{
    WithRunningGame(state, [&state](engine::Engine& engine, headless::HeadlessWindow& window, Game& game) {
        engine::Camera* camera = engine::Camera::Main();
        double writesPerSecond = 0.0;
        int drops = 0;
        for (auto _ : state) {
            const int before = SavedGames::Instance().Saves();
            const double start = engine.Time().RealTime();
            for (int frame = 0; frame < 600; ++frame) {
                // Press, release, idle: frames 0, 1 and 2 make one drop, so 600 frames make 200.
                // The piece index is frame / 3 % 35, so frame 105 starts again at piece 0.
                if (frame % 3 == 0) {
                    PuzzlePiece* piece = game.PuzzlePieces[static_cast<std::size_t>(frame / 3 % 35)];
                    const engine::Vector2 at = camera->WorldToScreenPoint(piece->Owner().Transform().Position());
                    // The position is captured by value because the local is gone by the time the
                    // frame below runs.
                    window.Queue([at](engine::Input& in) { in.PointerDown(0, at); });
                } else if (frame % 3 == 1) {
                    window.Queue([](engine::Input& in) { in.PointerUp(0, {0.0f, 0.0f}); });
                    ++drops;
                }
                engine.Frame(FRAME);
            }
            const double seconds = engine.Time().RealTime() - start;
            // Overwritten on each pass, so the counter reports the last ten-second stretch, not an
            // average.
            writesPerSecond = (SavedGames::Instance().Saves() - before) / seconds;
        }
        state.counters["writes_per_s"] = writesPerSecond;
        state.counters["drops_per_s"] = 20.0;
    });
}
BENCHMARK(BM_WritesPerSecondUnderContinuousDrops)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
