#pragma once

#include "AppPaths.h"
#include "DesktopOptions.h"

#include <memory>
#include <string>

namespace gl {
class GlRenderer;
}
namespace sdl {
class SdlAudioDevice;
class SdlDevice;
class SdlWindow;
} // namespace sdl
class FrameLoop;
class RedrawFilter;

// The game in a real window: the SDL window with its GL context, the GL renderer behind the
// redraw filter, the SDL device with the command line's overrides, SDL's sound device, and the
// shared engine set-up with the first scene loaded. Run() is the windowed frame loop; other run
// modes can step Engine() themselves.
class WindowedApp {
public:
    WindowedApp();
    ~WindowedApp();
    WindowedApp(const WindowedApp&) = delete;
    WindowedApp& operator=(const WindowedApp&) = delete;

    // False with `error` when no window or GL context could be made.
    bool Open(const DesktopOptions& options, const AppPaths& paths, std::string& error);
    // Until the window closes or the game asks to quit, then Close().
    void Run();
    // The run ends: the game hears that it is ending and saves the puzzle in play (a loop that
    // the platform drives calls it when that loop stops).
    void Close();

    engine::Engine& Engine() { return _app->Engine(); }
    sdl::SdlWindow& Window() { return *_window; }
    gl::GlRenderer& Renderer() { return *_renderer; }
    RedrawFilter& Filter() { return *_filter; }
    sdl::SdlDevice& Device() { return *_device; }
    FrameLoop& Loop() { return *_loop; }

private:
    std::unique_ptr<sdl::SdlWindow> _window;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<RedrawFilter> _filter;
    std::unique_ptr<sdl::SdlDevice> _device;
    std::unique_ptr<sdl::SdlAudioDevice> _audio;
    std::unique_ptr<AppSetup> _app;
    std::unique_ptr<FrameLoop> _loop;
};
