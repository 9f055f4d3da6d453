#pragma once

#include "engine/core/WorkQueue.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/RoutineRunner.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenSystem.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class IAudioDevice;
class IDevice;
class IRenderer;
class IWindow;
class Scene;
class SceneObject;

// The platform pieces an engine runs on. The device is required; the others may be null
// (no window: no input events; no renderer: nothing drawn; no audio device: silence). A
// platform without threads runs the background work on the main thread, inside the frame.
struct Platform {
    IDevice* device = nullptr;
    IWindow* window = nullptr;
    IRenderer* renderer = nullptr;
    IAudioDevice* audio = nullptr;
    WorkQueue::Mode backgroundWork = WorkQueue::Mode::WorkerThread;
};

// The stages of a frame that modules outside the runtime (UI, render, audio) hook into.
// AfterFrame comes last, once the frame is shown: work that may take a while (writing a file)
// goes there, so it never delays the picture.
enum class FrameStage { UiLayout, Render, Audio, AfterFrame };

// Owns the systems and drives every frame. Frame(dt) runs, in this order:
//   0. on the main-thread work queue, the background jobs queued before the frame (for at most
//   MAIN_THREAD_WORK_BUDGET); then the continuations of every background job that has ended
//   1. poll the window into the input snapshot
//   2. sample the clock once
//   3. Start for components that have not started (active and enabled)
//   4. Update of active, enabled components in creation order
//   5. resume routines
//   6. tick tweens by the game-time delta
//   7. flush destroys (OnDisable, OnDestroy, then every Ref reads null); a requested scene load
//   8. UI layout hooks   9. render hooks, then the window presents (skipped while drawing
//   is paused)   10. audio hooks
//   11. after-frame hooks
// A list walked in a step covers what existed when the walk began; additions wait for the next
// frame. One engine is current at a time (the last constructed); game code reaches it through
// Engine::Current() or the Component shortcuts.
class Engine {
public:
    explicit Engine(Platform platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // How long the main-thread work queue may run jobs at the start of a frame: half a frame at
    // 60 frames a second, so a platform without threads keeps animating while it loads.
    static constexpr std::chrono::milliseconds MAIN_THREAD_WORK_BUDGET{8};

    static Engine& Current();
    static Engine* TryCurrent();

    void Frame(double deltaSeconds);
    bool InFrame() const { return _inFrame; }
    // While paused, frames run without drawing or presenting (an app in the background has
    // no surface to draw on); the last picture stays.
    bool DrawingPaused() const { return _drawingPaused; }
    void SetDrawingPaused(bool paused) { _drawingPaused = paused; }
    // Frames that were drawn (not paused).
    std::uint64_t DrawnFrames() const { return _drawnFrames; }

    Clock& Time() { return _clock; }
    engine::Input& GetInput() { return _input; }
    TweenSystem& Tweens() { return _tweens; }
    RoutineRunner& Routines() { return _routines; }
    // File reads and decoding off the frame loop.
    WorkQueue& Work() { return _work; }
    SceneManager& Scenes() { return *_scenes; }
    IDevice& Device() { return *_platform.device; }
    IWindow* Window() { return _platform.window; }
    IRenderer* Renderer() { return _platform.renderer; }
    IAudioDevice* AudioDevice() { return _platform.audio; }

    // Stage hooks run in the order added; the id removes one.
    int AddStageHook(FrameStage stage, std::function<void(Engine&)> hook);
    void RemoveStageHook(int hookId);

    // One instance per type for modules to find each other (the main camera, the mixer, the
    // UI root). Not owned; the setter passes nullptr to unregister.
    template <class T>
    void SetService(T* service)
    {
        if (service) _services[std::type_index(typeid(T))] = service;
        else _services.erase(std::type_index(typeid(T)));
    }
    template <class T>
    T* Service() const
    {
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Functions that clear process-wide static state (singleton instances and the like); the
    // test fixture runs them all before building a world, so one process can build many.
    static void RegisterStaticReset(std::function<void()> reset);
    static void ResetStatics();

    // Bookkeeping called by scene objects and components.
    void RegisterComponent(Component& component);
    void RequestDestroy(SceneObject& object);
    void RequestDestroy(Component& component);
    // Destroys at once (OnDisable, OnDestroy, then freed); for scene unloads and teardown.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    void DestroyScene(Scene& scene);
    // Awakens the components registered from this index on (after a scene build).
    void AwakenFrom(std::size_t firstComponent);
    std::uint64_t NextCreationIndex() { return ++_creationCounter; }
    std::size_t ComponentCount() const { return _components.size(); }

private:
    void RunStartPass();
    void RunUpdatePass();
    void FlushDestroys();
    void RunHooks(FrameStage stage);

    Platform _platform;
    // Declared first so it goes last: requests held by routines and components cancel their
    // jobs on it while the engine tears down.
    WorkQueue _work;
    Clock _clock;
    engine::Input _input;
    TweenSystem _tweens;
    RoutineRunner _routines;
    std::unique_ptr<SceneManager> _scenes;

    // Live components in creation order; destroyed ones leave at the flush.
    std::vector<Component*> _components;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;

    struct Hook {
        int id;
        FrameStage stage;
        std::function<void(Engine&)> fn;
    };
    std::vector<Hook> _hooks;
    int _nextHookId = 1;
    std::unordered_map<std::type_index, void*> _services;
    std::uint64_t _creationCounter = 0;
    bool _inFrame = false;
    bool _drawingPaused = false;
    std::uint64_t _drawnFrames = 0;
    Engine* _previous = nullptr;
};

} // namespace engine
