#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/sequence/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "game/board/Punch.h"
#include "game/board/PuzzleLayouter.h"
#include "game/board/PuzzleLoader.h"
#include "game/board/PuzzlePiece.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/gameplay/GameParticleSystem.h"
#include "game/scenes/PlayRootBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A headless engine (no renderer: nothing is drawn) with the play root built and initialised.
class BoardEngine {
public:
    BoardEngine()
    {
        engine::Engine::ResetStatics();
        engine::Log::SetEcho(false);
        engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
        engine::PackagedData::SetRoot(LURV_DATA_DIR "/StreamingAssets");
        _device.Width = 1920;
        _device.Height = 1080;
        _platform.device = &_device;
        _platform.window = &_window;
        _engine = std::make_unique<engine::Engine>(_platform);
        _services = std::make_unique<engine::EngineServices>(*_engine);
        _engine->Tweens().Init(512);
        _game = &BuildPlayRoot(_engine->Scenes().ActiveScene());
        _game->Initialize();
        _game->Owner().SetActive(true);
        Game::Setup.Edition = "Animals";
        Game::Setup.Motif = "00000_Mices";
    }
    ~BoardEngine()
    {
        _services.reset();
        _engine.reset();
        engine::Engine::ResetStatics();
    }

    engine::Engine& Engine() { return *_engine; }
    Game& GetGame() { return *_game; }

    // Runs the loader's sequence as the intro does, one step per frame, until it ends; gives the
    // number of frames it took.
    int Load(const std::string& punch)
    {
        Game::Setup.PunchID = punch;
        _game->GameInputController->Reset();
        engine::Routine load = _game->Loader().InitializeSequence(
            _game->PuzzlePieceMaterial(), _game->PuzzlePieceShadowMaterial(), Game::Setup);
        int frames = 0;
        for (; load.StepOnce(); ++frames) _engine->Frame(FRAME);
        return frames;
    }
    // What quitting releases, with the destroys flushed.
    void Unload()
    {
        _game->Loader().UnloadPuzzlePieces();
        _engine->Frame(FRAME);
    }

private:
    headless::HeadlessDevice _device;
    headless::HeadlessWindow _window{_device};
    engine::Platform _platform;
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::EngineServices> _services;
    Game* _game = nullptr;
};

// A whole punch load from a cold loader (no sprites read yet): the archive read in the
// background, its textures decoded, the record read, and every piece with its shadow built.
void BM_LoadPunchCold(benchmark::State& state, const char* punch, std::size_t pieces)
{
    BoardEngine board;
    int frames = 0;
    for (auto _ : state) {
        frames = board.Load(punch);
        state.PauseTiming();
        if (board.GetGame().PuzzlePieces.size() != pieces) {
            state.SkipWithError("the punch did not load");
            break;
        }
        board.Unload();
        state.ResumeTiming();
    }
    // Frames spun while the background read ran (the frame loop here does no other work).
    state.counters["frames"] = frames;
}
BENCHMARK_CAPTURE(BM_LoadPunchCold, 7x5, "7x5", 35)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadPunchCold, 3x2, "3x2", 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// The intro's layout of the 35 pieces: sort, shuffle, ring with clamps, and the flights started.
void BM_Layout35Pieces(benchmark::State& state)
{
    BoardEngine board;
    board.Load("7x5");
    Game& game = board.GetGame();
    if (game.PuzzlePieces.size() != 35) {
        state.SkipWithError("the 7x5 punch did not load");
        return;
    }
    game.SetInitialZoom(12.0f);
    PuzzleLayouter& layouter = *game.PuzzleLayouter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(layouter.Initialize(game.PuzzlePieces, 2.8f, false, true));
        state.PauseTiming();
        board.Engine().Tweens().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Layout35Pieces)->Unit(benchmark::kMicrosecond);

// The building part of a load alone, with the archive's sprites already read (what every load
// does after the background read): the record, the grid, and 35 pieces with their shadows.
void BM_BuildPieces35(benchmark::State& state)
{
    BoardEngine board;
    board.Load("7x5");
    Game& game = board.GetGame();
    if (game.PuzzlePieces.size() != 35) {
        state.SkipWithError("the 7x5 punch did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        game.Loader().DestroyPuzzlePieces();
        board.Engine().Frame(FRAME);
        game.GameInputController->Reset();
        game.Punch.Initialize();
        state.ResumeTiming();
        auto pieces = game.Loader().LoadPuzzlePieces(game.PuzzlePieceMaterial(), game.PuzzlePieceShadowMaterial(), Game::Setup);
        benchmark::DoNotOptimize(pieces);
        state.PauseTiming();
        if (pieces) game.PuzzlePieces = std::move(*pieces);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildPieces35)->Unit(benchmark::kMicrosecond);

} // namespace
