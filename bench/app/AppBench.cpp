#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/assets/PackagedData.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/app/AppSetup.h"
#include "game/debug/Script.h"
#include "game/debug/ScriptRunner.h"
#include "game/gameplay/Game.h"
#include "game/gameplay/GameInputController.h"
#include "game/menus/InteractionSpacer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr double FRAME = 1.0 / 60.0;

// The whole application on the headless backend, made by the app's one set-up as the desktop
// app's headless run makes it, on a recording renderer, for measuring.
class BenchApp : public ScriptHost {
public:
    BenchApp()
    {
        engine::Engine::ResetStatics();
        engine::Log::Reset();
        engine::Log::SetEcho(false);
        engine::Random::Seed(1);
        engine::Preferences::Reset();
        engine::Resources::Reset();
        engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
        engine::PackagedData::Reset();
        engine::PackagedData::SetRoot(LURV_DATA_DIR "/StreamingAssets");
        engine::Material::ResetGlobals();
        engine::Texture::ResetStatics();
        _device.Width = 1920;
        _device.Height = 1080;
        _device.DotsPerInch = 160.0f;
        AppOptions options;
        options.Platform.device = &_device;
        options.Platform.window = &_window;
        options.Platform.renderer = &_renderer;
        options.DataRoot = LURV_DATA_DIR;
        options.UseTouches = true;
        _app = std::make_unique<AppSetup>(std::move(options));
        _app->LoadFirstScene();
    }
    ~BenchApp() override
    {
        _app.reset();
        engine::Engine::ResetStatics();
    }

    engine::Engine& Engine() override { return _app->Engine(); }
    void Queue(std::function<void(engine::Input&)> event) override { _window.Queue(std::move(event)); }
    // Background reads of the last frame end first, as in a scripted run.
    void Step() override
    {
        _app->Engine().Work().WaitIdle();
        _app->Engine().Frame(FRAME);
    }
    double FrameTime() const override { return FRAME; }
    bool Ended() const override { return _device.QuitCalled; }
    bool Screenshot(const std::string&, std::string& error) override
    {
        error.clear();
        return false;
    }
    StateSnapshot::Context SnapshotSources() override { return {&_device.OpenedUrls}; }

    // Runs script text; a failing script ends the benchmark run.
    void Run(const std::string& text)
    {
        ParsedScript script;
        ScriptError error;
        if (!Script::Parse(text, script, error)) throw std::runtime_error("bench script: " + error.Message);
        std::ostringstream out;
        std::ostringstream err;
        ScriptRunner runner(*this, "bench", out, err);
        if (runner.Run(script) != ScriptRunner::SUCCESS) throw std::runtime_error("bench script failed: " + err.str());
    }

    bool TitleInteractive()
    {
        const StateSnapshot::Json objects = StateSnapshot::Build(_app->Engine(), SnapshotSources(), "objects");
        const auto* shown = Script::Resolve(objects, "/objects/MainMenuCanvas~1TitleScreen/activeInHierarchy");
        const auto* alpha = Script::Resolve(objects, "/objects/MainMenuCanvas~1TitleScreen~1SafeArea~1PlayButtonAnimals/ui/alpha");
        return shown && *shown == true && alpha && alpha->get<double>() >= 1.0 && !InteractionSpacer::Blocked();
    }

private:
    headless::HeadlessDevice _device;
    headless::HeadlessWindow _window{_device};
    headless::HeadlessRenderer _renderer;
    std::unique_ptr<AppSetup> _app;
};

const std::string TO_TITLE = "until 30 /objects/MainMenuCanvas~1TitleScreen/activeInHierarchy true\nwait 1\n";

std::string ToDetail(const std::string& punch)
{
    return TO_TITLE
           + "click PlayButtonAnimals\n"
             "until 3 /objects/MainMenuCanvas~1Gallery/activeInHierarchy true\nwait 1\n"
             "click Thumbnail0\n"
             "until 3 /objects/MainMenuCanvas~1DetailViewArea~1DetailView/activeInHierarchy true\nwait 1\n"
             "click SelectPunchItem_" + punch + "\nwait 0.5\n";
}

// Set-up of the whole application and its first frame: the splash on screen.
void BM_StartToFirstSplashFrame(benchmark::State& state)
{
    for (auto _ : state) {
        auto app = std::make_unique<BenchApp>();
        app->Step();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// From set-up to a title screen that takes a tap, on the simulated clock (the splash's own
// seconds pass as fast as the frames can be made): the work the start costs.
void BM_StartToInteractiveTitle(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state) {
        auto app = std::make_unique<BenchApp>();
        frames = 0;
        while (!app->TitleInteractive() && frames < 3000) {
            app->Step();
            ++frames;
        }
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartToInteractiveTitle)->Unit(benchmark::kMillisecond)->Iterations(5);

// The play button to the pieces built: the punch archive read and decoded, the record and the
// motif loaded, every piece made (the frames in between included).
void BM_LoadPunch(benchmark::State& state, const char* punch)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<BenchApp>();
        app->Run(ToDetail(punch));
        state.ResumeTiming();
        app->Run("click DetailView/Content/PlayButton\n");
        Game* game = Game::Instance();
        for (int i = 0; i < 600 && game->PuzzlePieces.empty(); ++i) app->Step();
        state.PauseTiming();
        if (game->PuzzlePieces.empty()) state.SkipWithError("the punch did not load");
        app.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LoadPunch, 3x2, "3x2")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LoadPunch, 4x3, "4x3")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LoadPunch, 5x4, "5x4")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LoadPunch, 7x5, "7x5")->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of the whole application (menus hidden, interface, board, sound bookkeeping and the
// recording renderer) during a 35-piece game while a finger drags a piece to and fro.
void BM_WholeAppPlayFrame35(benchmark::State& state)
{
    BenchApp app;
    app.Run(ToDetail("7x5") + "click DetailView/Content/PlayButton\nuntil 20 /game/state Running\n");
    Game* game = Game::Instance();
    PuzzlePiece* piece = game->PuzzlePieces.front();
    engine::Vector2 grip;
    if (!ScriptRunner::FindGrip(app.Engine(), *piece, grip)) {
        state.SkipWithError("no piece to take");
        return;
    }
    app.Queue([grip](engine::Input& in) { in.PointerDown(0, grip); });
    app.Step();
    int frame = 0;
    for (auto _ : state) {
        const float dx = (frame++ % 120 < 60 ? 2.0f : -2.0f);
        app.Queue([grip, dx, frame](engine::Input& in) { in.PointerMove(0, {grip.x + dx * float(frame % 60), grip.y}); });
        app.Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeAppPlayFrame35)->Unit(benchmark::kMicrosecond);

} // namespace
