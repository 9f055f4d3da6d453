// The game window while nothing moves: the processor share of the whole process (frame loop,
// GL driver threads) on the settled title screen, and the cost of one still frame. Runs on SDL's
// offscreen video driver (a GL context without an X server) unless a display is set.
#include "game/app/AppSetup.h"
#include "FrameLoop.h"
#include "RedrawFilter.h"
#include "backends/gl/GlRenderer.h"
#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The desktop app's window, renderer and set-up, settled on the title screen.
struct Desktop {
    Desktop()
    {
        if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Log::SetEcho(false);
        sdl::WindowOptions options;
        options.WindowWidth = 1280;
        options.WindowHeight = 800;
        options.Hidden = true;
        window = std::make_unique<sdl::SdlWindow>(options);
        if (!window->Ok()) return;
        renderer = std::make_unique<gl::GlRenderer>();
        filter = std::make_unique<RedrawFilter>(*renderer, window.get());
        device = std::make_unique<sdl::SdlDevice>(window.get(), sdl::DeviceOverrides{});
        engine::Platform platform;
        platform.device = device.get();
        platform.window = window.get();
        platform.renderer = filter.get();
        AppOptions appOptions;
        appOptions.Platform = platform;
        appOptions.DataRoot = LURV_DATA_DIR;
        app = std::make_unique<AppSetup>(appOptions);
        app->LoadFirstScene();
        loop = std::make_unique<FrameLoop>(app->Engine(), *window, *filter);
        // The splash and the title screen's entrance, in real time.
        RunFor(8.0);
    }
    ~Desktop()
    {
        loop.reset();
        app.reset();
        filter.reset();
        renderer.reset();
        window.reset();
    }
    bool Ok() const { return app != nullptr; }
    void RunFor(double seconds)
    {
        const double end = WallSeconds() + seconds;
        while (WallSeconds() < end) loop->Step();
    }

    std::unique_ptr<sdl::SdlWindow> window;
    std::unique_ptr<gl::GlRenderer> renderer;
    std::unique_ptr<RedrawFilter> filter;
    std::unique_ptr<sdl::SdlDevice> device;
    std::unique_ptr<AppSetup> app;
    std::unique_ptr<FrameLoop> loop;
};

Desktop& Shared()
{
    static Desktop desktop;
    return desktop;
}

// Each iteration is two seconds of the real frame loop; cpu_percent is the process's processor
// time over the wall time, in percent of one core. With the argument 0 the redraw filter is off,
// so every frame is drawn and the loop never idles: what a still screen would cost without it.
void BM_IdleWindowCpu(benchmark::State& state)
{
    Desktop& d = Shared();
    if (!d.Ok()) {
        state.SkipWithError("no window or GL context");
        return;
    }
    const bool filtered = state.range(0) != 0;
    d.filter->SetEnabled(filtered);
    d.RunFor(1.0);
    double cpu = 0.0;
    double wall = 0.0;
    const std::uint64_t frames = d.loop->Frames();
    for (auto _ : state) {
        const double c0 = ProcessCpuSeconds();
        const double w0 = WallSeconds();
        d.RunFor(2.0);
        cpu += ProcessCpuSeconds() - c0;
        wall += WallSeconds() - w0;
        state.SetIterationTime(WallSeconds() - w0);
    }
    state.counters["cpu_percent"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
    state.counters["fps"] = wall > 0.0 ? double(d.loop->Frames() - frames) / wall : 0.0;
    state.counters["idle"] = d.loop->Idle() ? 1 : 0;
    state.counters["frames_drawn"] = double(d.filter->FramesDrawn());
    state.counters["frames_skipped"] = double(d.filter->FramesSkipped());
    d.filter->SetEnabled(true);
}
BENCHMARK(BM_IdleWindowCpu)->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One engine frame of the still title screen through the redraw filter, which finds it
// unchanged and draws nothing: the work an idle frame costs.
void BM_StillTitleFrame(benchmark::State& state)
{
    Desktop& d = Shared();
    if (!d.Ok()) {
        state.SkipWithError("no window or GL context");
        return;
    }
    for (auto _ : state) d.app->Engine().Frame(1.0 / 60.0);
    state.counters["drawn"] = d.filter->LastFrameDrawn() ? 1 : 0;
}
BENCHMARK(BM_StillTitleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
