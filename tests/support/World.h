#pragma once

#include "backends/headless/HeadlessAudioDevice.h"
#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/HeadlessRenderer.h"
#include "backends/headless/HeadlessWindow.h"
#include "engine/Engine.h"
#include "engine/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <functional>
#include <memory>
#include <string>

namespace test {

// An engine made on a world's backends and what owns it: the whole app's set-up, for tests of
// the app. The world keeps it and takes it down before its backends.
class MadeEngine {
public:
    virtual ~MadeEngine() = default;
    virtual engine::Engine& Engine() = 0;
    virtual engine::EngineServices& Services() = 0;
};

// A whole engine on the headless backend, for tests: a manual clock stepped frame by frame,
// a device whose screen and locale the test sets, scripted input, and recorded output (opened
// addresses, quit requests, frames drawn, the captured log). Building one resets process-wide
// state (registered static resets, the log, the random seed, the preferences store, which
// stays in memory) and points the resources at the build's data folder, so each test starts
// clean. The engine's services (rendering, hit tests, interface, sound) are built as in the app.
class World {
public:
    static constexpr double FRAME = 1.0 / 60.0;

    // Tests of one engine module build that module themselves, on a world without services.
    enum class ServicesMode { Built, None };
    static constexpr ServicesMode NO_SERVICES = ServicesMode::None;

    // `work` chooses where the engine's background jobs run: a worker thread as on the desktop,
    // or the main thread inside the frame as on a platform without threads.
    explicit World(ServicesMode services = ServicesMode::Built,
        engine::WorkQueue::Mode work = engine::WorkQueue::Mode::WorkerThread);
    // A world whose engine `make` builds on the world's backends, after the process-wide state
    // is reset as for any world.
    using EngineMaker = std::function<std::unique_ptr<MadeEngine>(const engine::Platform& platform)>;
    explicit World(const EngineMaker& make, engine::WorkQueue::Mode work = engine::WorkQueue::Mode::WorkerThread);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    engine::Engine& Engine() { return *_engineIn; }
    engine::SceneManager& Scenes() { return _engineIn->Scenes(); }
    engine::Scene& Scene() { return _engineIn->Scenes().ActiveScene(); }
    engine::TweenSystem& Tweens() { return _engineIn->Tweens(); }
    engine::EngineServices& Services() { return *_servicesIn; }
    engine::Clock& Clock() { return _engineIn->Time(); }
    engine::Input& Input() { return _engineIn->GetInput(); }
    engine::SceneObject& CreateObject(const std::string& name, engine::SceneObject* parent = nullptr);

    // One frame of the current frame duration, or of the given one, after the engine's
    // background work has ended; the audio device is pumped for the same time after the frame.
    void Step();
    void Step(int frames);
    void StepBy(double seconds);
    // Steps whole frames until at least the seconds have passed.
    void Advance(double seconds);
    void SetFrameDuration(double seconds) { _frame = seconds; }

    // The device.
    headless::HeadlessDevice& Device() { return _device; }
    void SetScreenSize(int width, int height);
    void SetDpi(float dpi) { _device.DotsPerInch = dpi; }
    void SetSafeArea(engine::Rect area) { _device.Safe = area; }
    void SetLanguage(std::string tag) { _device.Language = std::move(tag); }
    void SetDeviceModel(std::string model) { _device.Model = std::move(model); }
    void SetPlatform(engine::RuntimePlatform platform) { _device.RunningPlatform = platform; }

    // Scripted input, delivered at the next step; positions in screen pixels from the bottom left.
    void TouchDown(int finger, engine::Vector2 position);
    void TouchMove(int finger, engine::Vector2 position);
    void TouchUp(int finger, engine::Vector2 position);
    void MouseMove(engine::Vector2 position);
    void MouseButton(engine::MouseButton button, bool down);
    void BackKey(bool down);
    // A file dropped on the window, as a file manager or a browser's chooser hands it over.
    void DropFile(std::string path);

    // Recorded output.
    const std::vector<std::string>& OpenedUrls() const { return _device.OpenedUrls; }
    bool QuitRequested() const { return _device.QuitCalled; }
    headless::HeadlessWindow& Window() { return _window; }
    headless::HeadlessRenderer& Renderer() { return _renderer; }
    headless::HeadlessAudioDevice& Audio() { return _audio; }
    static bool LogContains(engine::LogLevel level, const std::string& text)
    {
        return engine::Log::Contains(level, text);
    }

    static constexpr std::uint32_t RANDOM_SEED = 12345;

private:
    headless::HeadlessDevice _device;
    headless::HeadlessWindow _window{_device};
    headless::HeadlessRenderer _renderer;
    headless::HeadlessAudioDevice _audio;
    // Resets what a world resets and returns the backends as an engine's platform.
    engine::Platform StartClean(engine::WorkQueue::Mode work);

    // Built by the world itself, or by a maker; the pointers name whichever it is.
    std::unique_ptr<engine::Engine> _engine;
    std::unique_ptr<engine::EngineServices> _services;
    std::unique_ptr<MadeEngine> _made;
    engine::Engine* _engineIn = nullptr;
    engine::EngineServices* _servicesIn = nullptr;
    double _frame = FRAME;
};

} // namespace test
