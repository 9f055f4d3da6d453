/*
 * Builds the windowed game in dependency order: window, renderer, redraw filter, devices, engine
 * set-up, frame loop. Later objects are handed references or raw pointers to earlier ones, so the
 * destructor releases them in exactly the reverse order, and a change to one order needs the same
 * change in the other. Run() and Close() use what Open() made, so they need an Open() that
 * returned true.
 */
#include "WindowedApp.h"

#include "FrameLoop.h"
#include "RedrawFilter.h"
#include "WindowIcon.h"
#include "WindowRenderer.h"
#include "backends/gl/GlRenderer.h"
#include "backends/sdl2/SdlAudioDevice.h"
#include "backends/sdl2/SdlDevice.h"
#include "backends/sdl2/SdlWindow.h"
#include "engine/core/Log.h"

WindowedApp::WindowedApp() = default;

WindowedApp::~WindowedApp()
{
    // The engine goes first: releasing its textures needs the renderer and the GL context.
    _loop.reset();
    _app.reset();
    _audio.reset();
    _device.reset();
    _filter.reset();
    _renderer.reset();
    _window.reset();
}

bool WindowedApp::Open(const DesktopOptions& options, const AppPaths& paths, std::string& error)
{
    sdl::WindowOptions windowOptions;
    windowOptions.ScreenWidth = options.ScreenWidth;
    windowOptions.ScreenHeight = options.ScreenHeight;
    windowOptions.Fullscreen = options.Fullscreen;
    windowOptions.MouseAsTouch = options.Touch;
    windowOptions.VSync = !options.NoVSync;
    _window = std::make_unique<sdl::SdlWindow>(windowOptions);
    // A failed step returns with the later members still null; the destructor copes, because
    // resetting an empty pointer does nothing.
    if (!_window->Ok()) {
        error = "cannot open a window: " + _window->Error();
        return false;
    }
    // The result is ignored on purpose: a game without its icon still starts.
    WindowIcon::Apply(_window->Handle(), WindowIcon::FileIn(paths.DataDir));
    _renderer = MakeWindowRenderer(*_window);
    if (!_renderer->Ok()) {
        error = "the GL context cannot draw the game";
        return false;
    }
    engine::Log::Info("WindowedApp: " + _renderer->Version() + (_window->VSyncOn() ? ", vsync" : ", no vsync"));
    _filter = std::make_unique<RedrawFilter>(*_renderer, _window.get(), [renderer = _renderer.get()] { return renderer->BakeDue(); });

    sdl::DeviceOverrides overrides;
    overrides.Dpi = options.Dpi;
    overrides.SafeArea = options.SafeArea;
    overrides.Language = options.Language;
    overrides.Model = options.Model;
    _device = std::make_unique<sdl::SdlDevice>(_window.get(), overrides);
    _audio = std::make_unique<sdl::SdlAudioDevice>();

    engine::Platform platform;
    platform.device = _device.get();
    platform.window = _window.get();
    // The engine gets the filter, not the renderer behind it, so its drawing passes through the
    // same object the frame loop uses.
    platform.renderer = _filter.get();
    platform.audio = _audio.get();
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: background reads run at the start of each frame.
    platform.backgroundWork = engine::WorkQueue::Mode::MainThread;
#endif
    _app = std::make_unique<AppSetup>(DesktopAppOptions(platform, paths, options));
    // The first scene is loaded before the loop exists, so the first frame already has something
    // to run.
    _app->LoadFirstScene();
    _loop = std::make_unique<FrameLoop>(_app->Engine(), *_window, *_filter);
    return true;
}

void WindowedApp::Run()
{
    _loop->Run();
    Close();
}

void WindowedApp::Close() { _app->Close(); }
