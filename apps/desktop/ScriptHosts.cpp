#include "ScriptHosts.h"

#include "RedrawFilter.h"
#include "TerminationSignal.h"
#include "WindowRenderer.h"
#include "backends/gl/GlRenderer.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/sdl2/SdlAudioDevice.h"
#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

void ScriptInputWindow::PollInput(engine::Input& input)
{
    if (_inner) _inner->PollInput(input);
    auto events = std::move(_queued);
    _queued.clear();
    for (auto& e : events) e(input);
}

HeadlessScriptHost::HeadlessScriptHost(const DesktopOptions& options, const ScriptOptions& script, const AppPaths& paths)
    : _frameTime(script.FrameTime)
{
    sdl::DeviceOverrides overrides;
    overrides.Dpi = options.Dpi.value_or(DEFAULT_DPI);
    overrides.SafeArea = options.SafeArea;
    overrides.Language = options.Language.value_or(DEFAULT_LANGUAGE);
    overrides.Model = options.Model.value_or(DEFAULT_MODEL);
    _sdlDevice = std::make_unique<sdl::SdlDevice>(nullptr, overrides);
    const bool sized = options.ScreenWidth > 0 && options.ScreenHeight > 0;
    _sdlDevice->SetFallbackScreen(sized ? options.ScreenWidth : DEFAULT_WIDTH, sized ? options.ScreenHeight : DEFAULT_HEIGHT);
    _device = std::make_unique<RecordingDevice>(*_sdlDevice);
    _window = std::make_unique<ScriptInputWindow>(nullptr, *_device);

    engine::Platform platform;
    platform.device = _device.get();
    platform.window = _window.get();
    // Nothing is drawn and nothing sounds; the mixer moves its voices on by the frames.
    _renderer = std::make_unique<headless::HeadlessRenderer>();
    // It keeps no pixels, so pictures left undrawn keep their (empty) copies instead of being
    // decoded again on every return to their screen.
    _renderer->StandsInForGpuMemory = false;
    platform.renderer = _renderer.get();
    platform.audio = nullptr;
    AppOptions app = DesktopAppOptions(platform, paths, options);
    app.Seed = script.Seed;
    _app = std::make_unique<AppSetup>(std::move(app));
    _app->LoadFirstScene();
}

bool HeadlessScriptHost::Ended() const { return _device->QuitRequested() || TerminationSignal::Requested(); }

HeadlessScriptHost::~HeadlessScriptHost()
{
    // The end of the script is the end of the run: the game saves as when its window closes.
    if (_app) _app->Close();
    _app.reset();
    _window.reset();
    _device.reset();
    _sdlDevice.reset();
}

void HeadlessScriptHost::Step()
{
    // The background reads of the last frame end first, so a load takes the same frames in
    // every run whatever the machine's load.
    _app->Engine().Work().WaitIdle();
    _app->Engine().Frame(_frameTime);
}

bool HeadlessScriptHost::Screenshot(const std::string& file, std::string& error)
{
    engine::Log::Info("HeadlessScriptHost: no window, so no screenshot " + file);
    error.clear();
    return false;
}

bool HeadlessScriptHost::ChangeScreen(int width, int height, std::optional<engine::Rect> safeArea, std::string& error)
{
    (void)error;
    _sdlDevice->SetFallbackScreen(width, height);
    _sdlDevice->SetSafeAreaOverride(safeArea);
    return true;
}

WindowedScriptHost::WindowedScriptHost(const ScriptOptions& script)
    : _frameTime(script.FrameTime), _realTime(script.RealTime), _seed(script.Seed)
{
}

WindowedScriptHost::~WindowedScriptHost()
{
    // The engine goes first: releasing its textures needs the renderer and the GL context.
    if (_app && _screenshotHook) _app->Engine().RemoveStageHook(_screenshotHook);
    if (_app) _app->Close();
    _app.reset();
    _audio.reset();
    _input.reset();
    _device.reset();
    _sdlDevice.reset();
    _filter.reset();
    _renderer.reset();
    _window.reset();
    if (_frameStats) std::fclose(_frameStats);
}

bool WindowedScriptHost::Open(const DesktopOptions& options, const AppPaths& paths, std::string& error)
{
    sdl::WindowOptions windowOptions;
    windowOptions.ScreenWidth = options.ScreenWidth;
    windowOptions.ScreenHeight = options.ScreenHeight;
    windowOptions.Fullscreen = options.Fullscreen;
    windowOptions.MouseAsTouch = options.Touch;
    windowOptions.VSync = !options.NoVSync;
    _window = std::make_unique<sdl::SdlWindow>(windowOptions);
    if (!_window->Ok()) {
        error = "cannot open a window: " + _window->Error();
        return false;
    }
    _renderer = MakeWindowRenderer(*_window);
    if (!_renderer->Ok()) {
        error = "the GL context cannot draw the game";
        return false;
    }
    engine::Log::Info("WindowedScriptHost: " + _renderer->Version());
    // One line of the renderer's figures a frame, for finding where a frame's work goes.
    if (const char* path = std::getenv("LURVANETTO_FRAME_STATS")) {
        _frameStats = std::fopen(path, "w");
        if (!_frameStats) engine::Log::Warning(std::string("WindowedScriptHost: cannot write the frame figures to ") + path);
    }
    _filter = std::make_unique<RedrawFilter>(*_renderer, _window.get(), [renderer = _renderer.get()] { return renderer->BakeDue(); });

    sdl::DeviceOverrides overrides;
    overrides.Dpi = options.Dpi;
    overrides.SafeArea = options.SafeArea;
    overrides.Language = options.Language;
    overrides.Model = options.Model;
    _sdlDevice = std::make_unique<sdl::SdlDevice>(_window.get(), overrides);
    _device = std::make_unique<RecordingDevice>(*_sdlDevice);
    _input = std::make_unique<ScriptInputWindow>(_window.get(), *_device);
    _audio = std::make_unique<sdl::SdlAudioDevice>();

    engine::Platform platform;
    platform.device = _device.get();
    platform.window = _input.get();
    platform.renderer = _filter.get();
    platform.audio = _audio.get();
    AppOptions app = DesktopAppOptions(platform, paths, options);
    app.Seed = _seed;
    _app = std::make_unique<AppSetup>(std::move(app));
    // Added after the render system's hook, so it runs once the frame is drawn and before the
    // window shows it (after the swap the picture is gone).
    _screenshotHook = _app->Engine().AddStageHook(engine::FrameStage::Render, [this](engine::Engine&) {
        if (_screenshotFile.empty()) return;
        _screenshotSaved = _renderer->SaveScreenshot(_screenshotFile);
        _screenshotFile.clear();
    });
    _app->LoadFirstScene();
    return true;
}

void WindowedScriptHost::Step()
{
    const std::uint64_t start = SDL_GetPerformanceCounter();
    // The background reads of the last frame end first, so a load takes the same frames in
    // every run whatever the machine's load.
    _app->Engine().Work().WaitIdle();
    _app->Engine().Frame(_frameTime);
    if (_filter->LastFrameDrawn()) {
        const gl::GlRenderer::FrameStats& stats = _renderer->LastFrameStats();
        _drawn.Pixels += stats.pixelsDrawn;
        _drawn.WholeFrames += stats.partial ? 0 : 1;
        _drawn.LayersDrawn += stats.layerDrawn ? 1 : 0;
        _drawn.Uploads += stats.textureUploads;
    }
    WriteFrameStats();
    if (!_realTime) return;
    // The wall clock only paces the frames; what each frame does follows the frame time alone.
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const auto period = std::uint64_t(_frameTime * double(frequency));
    const std::uint64_t next = _schedule.Next(start, SDL_GetPerformanceCounter(), period);
    while (SDL_GetPerformanceCounter() + frequency / 1000 < next) SDL_Delay(1);
}

void WindowedScriptHost::WriteFrameStats()
{
    if (!_frameStats) return;
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    const double cpu = double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    const gl::GlRenderer::FrameStats& s = _renderer->LastFrameStats();
    // A frame the filter skipped repeats nothing of the renderer's: its stats are the last drawn.
    const bool drawn = _filter->LastFrameDrawn();
    std::fprintf(_frameStats,
        "frame=%lld drawn=%d cpu_ms=%.2f quads=%d calls=%d layer_quads=%d layer_drawn=%d layer_patched=%d baked=%d "
        "mipmaps=%d uploads=%d partial=%d pixels=%lld faded=%d pictures_drawn=%d\n",
        ++_frames, int(drawn), (cpu - _lastCpu) * 1000.0, drawn ? s.quads : 0, drawn ? s.drawCalls : 0,
        drawn ? s.layerQuads : 0, drawn && s.layerDrawn, drawn && s.layerPatched, drawn ? s.piecesBaked : 0,
        drawn ? s.mipmapsMade : 0, drawn ? s.textureUploads : 0, drawn && s.partial,
        drawn ? static_cast<long long>(s.pixelsDrawn) : 0LL, drawn ? s.fadedPanels : 0, drawn ? s.picturesDrawn : 0);
    _lastCpu = cpu;
}

long long WindowedScriptHost::PresentedFrames() const { return _window->PresentedFrames(); }

bool WindowedScriptHost::Ended() const
{
    return _window->CloseRequested() || _device->QuitRequested() || TerminationSignal::Requested();
}

void WindowedScriptHost::PushAppEvent(engine::AppEvent event)
{
    SDL_Event e{};
    switch (event) {
    case engine::AppEvent::WillEnterBackground: e.type = SDL_APP_WILLENTERBACKGROUND; break;
    case engine::AppEvent::DidEnterForeground: e.type = SDL_APP_DIDENTERFOREGROUND; break;
    case engine::AppEvent::Terminating: e.type = SDL_APP_TERMINATING; break;
    case engine::AppEvent::RenderDeviceReset: e.type = SDL_RENDER_DEVICE_RESET; break;
    }
    if (SDL_PushEvent(&e) < 0) engine::Log::Warning(std::string("WindowedScriptHost: could not push the event: ") + SDL_GetError());
}

bool WindowedScriptHost::ChangeScreen(int width, int height, std::optional<engine::Rect> safeArea, std::string& error)
{
    if (!_window->SetSize(width, height)) {
        error = "an emulated screen (--screen) keeps its size; start without it to resize the window";
        return false;
    }
    _sdlDevice->SetSafeAreaOverride(safeArea);
    return true;
}

bool WindowedScriptHost::SetFullscreen(bool on, std::string& error)
{
    (void)error;
    if (_window->IsFullscreen() != on) _window->ToggleFullscreen();
    // The window manager answers with a resize in the next frames.
    for (int i = 0; i < 3; ++i) Step();
    return true;
}

bool WindowedScriptHost::Screenshot(const std::string& file, std::string& error)
{
    // A frame like the last would not be drawn at all; this one must be.
    _filter->SetEnabled(false);
    _screenshotFile = file;
    _screenshotSaved = false;
    Step();
    _filter->SetEnabled(true);
    _screenshotFile.clear();
    if (!_screenshotSaved) {
        error = "cannot write the screenshot " + file;
        return false;
    }
    return true;
}
