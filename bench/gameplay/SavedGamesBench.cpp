#include "RunningGame.h"

#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/prefs/DiskPrivateStore.h"
#include "game/app/SavedGames.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameProgress.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A running 35-piece game whose saved games are kept in a fresh folder on disk, so every write
// is the real crash-safe one, with its syncs; written in the frame, or by the engine's work queue.
void WithRunningGameOnDisk(benchmark::State& state,
    const std::function<void(engine::Engine&, headless::HeadlessWindow&, Game&)>& play, bool background = false)
{
    std::string folder = (std::filesystem::temp_directory_path() / "lurv-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Opened once the game runs: starting it resets every process-wide store.
    WithRunning35PieceGame(state, [&](engine::Engine& engine, headless::HeadlessWindow& window, Game& game) {
        SavedGames::Instance().Open(std::make_shared<engine::DiskPrivateStore>(folder), SavedGames::FOLDER_NAME,
            background ? &engine.Work() : nullptr);
        play(engine, window, game);
        SavedGames::Instance().DetachWorkQueue();
    });
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// One save of a 35-piece game as the game makes it: the board captured and written crash-safely
// (temporary file, sync, backup link, rename, folder sync).
void BM_SaveOne35PieceGame(benchmark::State& state)
{
    WithRunningGameOnDisk(state, [&state](engine::Engine&, headless::HeadlessWindow&, Game& game) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(SavedGames::Instance().Store(GameProgress::Capture(game, true)));
        }
        state.counters["pieces"] = static_cast<double>(game.PuzzlePieces.size());
        state.counters["bytes"] = static_cast<double>(GameProgress::Capture(game, true).Serialize().size());
    });
}
BENCHMARK(BM_SaveOne35PieceGame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same save as the frame pays for it when the work queue writes: the board captured and
// serialised on the main thread; the write itself is waited for outside the timing.
void BM_SaveOne35PieceGameInTheBackground(benchmark::State& state)
{
    WithRunningGameOnDisk(
        state,
        [&state](engine::Engine&, headless::HeadlessWindow&, Game& game) {
            for (auto _ : state) {
                benchmark::DoNotOptimize(SavedGames::Instance().Store(GameProgress::Capture(game, true)));
                state.PauseTiming();
                SavedGames::Instance().Flush();
                state.ResumeTiming();
            }
        },
        true);
}
BENCHMARK(BM_SaveOne35PieceGameInTheBackground)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Ten seconds of play at 60 frames a second in which a finger drops a piece every third frame:
// how many writes the coalescing lets through per second (the goal is at most five).
void BM_WritesPerSecondUnderContinuousDrops(benchmark::State& state)
{
    WithRunningGameOnDisk(state, [&state](engine::Engine& engine, headless::HeadlessWindow& window, Game& game) {
        engine::Camera* camera = engine::Camera::Main();
        double writesPerSecond = 0.0;
        int drops = 0;
        for (auto _ : state) {
            const int before = SavedGames::Instance().Saves();
            const double start = engine.Time().RealTime();
            for (int frame = 0; frame < 600; ++frame) {
                if (frame % 3 == 0) {
                    PuzzlePiece* piece = game.PuzzlePieces[static_cast<std::size_t>(frame / 3 % 35)];
                    const engine::Vector2 at = camera->WorldToScreenPoint(piece->Owner().Transform().Position());
                    window.Queue([at](engine::Input& in) { in.PointerDown(0, at); });
                } else if (frame % 3 == 1) {
                    window.Queue([](engine::Input& in) { in.PointerUp(0, {0.0f, 0.0f}); });
                    ++drops;
                }
                engine.Frame(FRAME);
            }
            const double seconds = engine.Time().RealTime() - start;
            writesPerSecond = (SavedGames::Instance().Saves() - before) / seconds;
        }
        state.counters["writes_per_s"] = writesPerSecond;
        state.counters["drops_per_s"] = 20.0;
    });
}
BENCHMARK(BM_WritesPerSecondUnderContinuousDrops)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
