#pragma once

#include "AppPaths.h"
#include "DesktopOptions.h"
#include "FrameSchedule.h"
#include "ScriptOptions.h"
#include "game/debug/ScriptRunner.h"

#include "engine/platform/IDevice.h"
#include "engine/platform/IWindow.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gl {
class GlRenderer;
}
namespace headless {
class HeadlessRenderer;
}
namespace sdl {
class SdlAudioDevice;
class SdlDevice;
class SdlWindow;
} // namespace sdl
class RedrawFilter;

// The window as the game sees it in a scripted run: the real window's events (when there is a
// window) followed by the script's, so a script drives the game in its window as it does
// headless. Without a window it is only the device's screen.
class ScriptInputWindow final : public engine::IWindow {
public:
    ScriptInputWindow(engine::IWindow* inner, const engine::IDevice& device) : _inner(inner), _device(device) {}

    void PollInput(engine::Input& input) override;
    int Width() const override { return _inner ? _inner->Width() : _device.ScreenWidth(); }
    int Height() const override { return _inner ? _inner->Height() : _device.ScreenHeight(); }
    bool CloseRequested() const override { return _inner && _inner->CloseRequested(); }
    void Present() override
    {
        if (_inner) _inner->Present();
    }

    void Queue(std::function<void(engine::Input&)> event) { _queued.push_back(std::move(event)); }

private:
    engine::IWindow* _inner;
    const engine::IDevice& _device;
    std::vector<std::function<void(engine::Input&)>> _queued;
};

// The device with the addresses the game asks to open recorded instead of opened (a scripted
// run starts no browser) and the request to end kept here.
class RecordingDevice final : public engine::IDevice {
public:
    explicit RecordingDevice(engine::IDevice& inner) : _inner(inner) {}

    int ScreenWidth() const override { return _inner.ScreenWidth(); }
    int ScreenHeight() const override { return _inner.ScreenHeight(); }
    float Dpi() const override { return _inner.Dpi(); }
    engine::Rect SafeArea() const override { return _inner.SafeArea(); }
    std::string SystemLanguage() const override { return _inner.SystemLanguage(); }
    std::string DeviceModel() const override { return _inner.DeviceModel(); }
    engine::RuntimePlatform Platform() const override { return _inner.Platform(); }
    void OpenURL(const std::string& url) override { OpenedUrls.push_back(url); }
    void Quit() override { _quit = true; }
    bool QuitRequested() const override { return _quit; }

    std::vector<std::string> OpenedUrls;

private:
    engine::IDevice& _inner;
    bool _quit = false;
};

// The game with no window, no renderer and no sound device (the mixer keeps time by the frames),
// on the device the command line describes; what it leaves open takes the values of the test
// fixture's device (1280x800 pixels, 160 dots per inch, "en-US", model "Headless"), never the
// machine's, so a run does not depend on where it runs.
class HeadlessScriptHost final : public ScriptHost {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 800;
    static constexpr float DEFAULT_DPI = 160.0f;
    static constexpr const char* DEFAULT_LANGUAGE = "en-US";
    static constexpr const char* DEFAULT_MODEL = "Headless";

    HeadlessScriptHost(const DesktopOptions& options, const ScriptOptions& script, const AppPaths& paths);
    ~HeadlessScriptHost() override;

    engine::Engine& Engine() override { return _app->Engine(); }
    void Queue(std::function<void(engine::Input&)> event) override { _window->Queue(std::move(event)); }
    void Step() override;
    double FrameTime() const override { return _frameTime; }
    bool Ended() const override;
    bool Screenshot(const std::string& file, std::string& error) override;
    StateSnapshot::Context SnapshotSources() override { return {&_device->OpenedUrls}; }
    bool ChangeScreen(int width, int height, std::optional<engine::Rect> safeArea, std::string& error) override;

private:
    std::unique_ptr<sdl::SdlDevice> _sdlDevice;
    std::unique_ptr<RecordingDevice> _device;
    std::unique_ptr<ScriptInputWindow> _window;
    // Draws nothing; with it the pictures go to a "GPU" and let their decoded pixels go, as in
    // the window, instead of every picture keeping its pixels for the whole run.
    std::unique_ptr<headless::HeadlessRenderer> _renderer;
    std::unique_ptr<AppSetup> _app;
    double _frameTime;
};

// The game in its real window, drawn by the GL renderer, with the script's input added to the
// window's and screenshots read back from the frame before it is shown.
class WindowedScriptHost final : public ScriptHost {
public:
    explicit WindowedScriptHost(const ScriptOptions& script);
    ~WindowedScriptHost() override;

    // False with `error` when no window or GL context could be made.
    bool Open(const DesktopOptions& options, const AppPaths& paths, std::string& error);

    engine::Engine& Engine() override { return _app->Engine(); }
    void Queue(std::function<void(engine::Input&)> event) override { _input->Queue(std::move(event)); }
    void Step() override;
    double FrameTime() const override { return _frameTime; }
    bool Ended() const override;
    bool Screenshot(const std::string& file, std::string& error) override;
    StateSnapshot::Context SnapshotSources() override { return {&_device->OpenedUrls}; }
    // Pushed as SDL's own event, so the window's event handling is what the script tests.
    void PushAppEvent(engine::AppEvent event) override;
    bool ChangeScreen(int width, int height, std::optional<engine::Rect> safeArea, std::string& error) override;
    bool SetFullscreen(bool on, std::string& error) override;
    long long PresentedFrames() const override;
    DrawTotals Drawn() const override { return _drawn; }

private:
    void WriteFrameStats();
    std::unique_ptr<sdl::SdlWindow> _window;
    std::unique_ptr<gl::GlRenderer> _renderer;
    std::unique_ptr<RedrawFilter> _filter;
    std::unique_ptr<sdl::SdlDevice> _sdlDevice;
    std::unique_ptr<RecordingDevice> _device;
    std::unique_ptr<ScriptInputWindow> _input;
    std::unique_ptr<sdl::SdlAudioDevice> _audio;
    std::unique_ptr<AppSetup> _app;
    double _frameTime;
    bool _realTime;
    std::optional<std::uint32_t> _seed;
    FrameSchedule _schedule; // when the next real-time frame is due
    DrawTotals _drawn;
    int _screenshotHook = 0;
    std::string _screenshotFile;
    bool _screenshotSaved = false;
    std::FILE* _frameStats = nullptr; // LURVANETTO_FRAME_STATS: the renderer's figures of each frame
    long long _frames = 0;
    double _lastCpu = 0.0;
};
