/*
 * Drives the frame loop and the lifetime of components and scene objects. Components register in
 * one list in creation order, which the start and update passes walk by index. Destroy requests
 * only queue Refs; FlushDestroys carries them out after the passes, routines and tweens, and again
 * at teardown. The immediate variants run the callbacks first, then unlink and free. The current
 * engine and the static resets are shared by the whole process; the rest of the state belongs to
 * one engine.
 */
#include "engine/Engine.h"

#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/platform/IWindow.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentLifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

Engine*& CurrentEngine()
{
    static Engine* current = nullptr;
    return current;
}

// Function-local, so the list is built on the first call; a registration made while another file's
// statics are being initialised already finds it.
std::vector<std::function<void()>>& StaticResets()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}

// Stands in when an engine is made without a device: an unknown screen and no way out.
class NullDevice final : public IDevice {
public:
    int ScreenWidth() const override { return 0; }
    int ScreenHeight() const override { return 0; }
    float Dpi() const override { return 0.0f; }
    Rect SafeArea() const override { return {}; }
    std::string SystemLanguage() const override { return {}; }
    std::string DeviceModel() const override { return {}; }
    RuntimePlatform Platform() const override { return RuntimePlatform::Headless; }
    void OpenURL(const std::string&) override {}
    void Quit() override { _quit = true; }
    bool QuitRequested() const override { return _quit; }

private:
    bool _quit = false;
};

NullDevice& FallbackDevice()
{
    static NullDevice device;
    return device;
}

// Adds the object before its descendants, so a parent stands ahead of its children in the list.
// DestroyImmediate relies on this when it walks the list backwards to free children first.
void CollectSubtree(SceneObject& object, std::vector<SceneObject*>& out)
{
    out.push_back(&object);
    for (SceneObject* child : object.Children()) CollectSubtree(*child, out);
}

} // namespace

Engine::Engine(Platform platform) : _platform(platform), _work(platform.backgroundWork)
{
    if (!_platform.device) {
        Log::Warning("Engine: no device given; the screen reads as unknown");
        _platform.device = &FallbackDevice();
    }
    _previous = CurrentEngine();
    // Set before the scene manager is built, so Engine::Current() already answers for code that
    // its constructor runs.
    CurrentEngine() = this;
    Routine::SetTime(0.0, 0);
    _scenes = std::make_unique<SceneManager>(*this);
}

Engine::~Engine()
{
    // Tear down with the usual callbacks, then drop whatever routines and tweens remain.
    for (Scene* scene : {&_scenes->ActiveScene(), &_scenes->PersistentScene()}) DestroyScene(*scene);
    // The callbacks above may have queued further destroys; they run while the scenes and the
    // component list still exist.
    FlushDestroys();
    _routines.StopEverything();
    _tweens.Clear();
    // Reset by hand, because members declared after it, such as the component list and the destroy
    // queues, would otherwise be gone before the scenes.
    _scenes.reset();
    if (CurrentEngine() == this) CurrentEngine() = nullptr;
}

// Returns a reference, so there is no value for "none" and it aborts; code that may run without an
// engine asks TryCurrent.
Engine& Engine::Current()
{
    Engine* e = CurrentEngine();
    if (!e) {
        Log::Error("Engine: no engine exists");
        std::abort();
    }
    return *e;
}

Engine* Engine::TryCurrent() { return CurrentEngine(); }

void Engine::Frame(double deltaSeconds)
{
    if (_inFrame) {
        // A frame started from inside a frame would walk lists that are mid-walk.
        Log::Error("Engine: Frame called while a frame is running; ignored");
        return;
    }
    _inFrame = true;
    _work.RunQueued(MAIN_THREAD_WORK_BUDGET);
    _input.BeginFrame();
    if (_platform.window) _platform.window->PollInput(_input);
    _clock.Sample(deltaSeconds);
    // Handed over before the passes, so routine code run by them works with this frame's time and
    // not the last one's.
    Routine::SetTime(_clock.GameTime(), _clock.FrameCount());
    RunStartPass();
    RunUpdatePass();
    _routines.Tick();
    _tweens.Tick(_clock.DeltaTime());
    // Comes after updates, routines and tweens, so what they asked to destroy is gone before this
    // frame's layout and drawing.
    FlushDestroys();
    _scenes->ApplyPendingLoad();
    RunHooks(FrameStage::UiLayout);
    if (!_drawingPaused) {
        // Counted before the hooks run, so a render hook in the first drawn frame reads 1.
        ++_drawnFrames;
        RunHooks(FrameStage::Render);
        if (_platform.window) _platform.window->Present();
    }
    RunHooks(FrameStage::Audio);
    RunHooks(FrameStage::AfterFrame);
    _inFrame = false;
}

void Engine::RunStartPass()
{
    // The count is fixed up front, so components added by a Start wait for the next pass. Indexing
    // is needed because such an addition may reallocate the vector; RequestDestroy leaves the list
    // alone until the flush.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) ComponentLifecycle::StartIfDue(*_components[i]);
}

void Engine::RunUpdatePass()
{
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count; ++i) ComponentLifecycle::UpdateIfDue(*_components[i]);
}

void Engine::RunHooks(FrameStage stage)
{
    const std::size_t count = _hooks.size();
    // The first bound leaves out hooks added during the walk; the second stops it in time when a
    // hook removes others. With three hooks at the start and one removed, index 2 is no longer
    // read.
    for (std::size_t i = 0; i < count && i < _hooks.size(); ++i) {
        if (_hooks[i].stage != stage || !_hooks[i].fn) continue;
        // Copy: a hook may add or remove hooks.
        std::function<void(Engine&)> fn = _hooks[i].fn;
        fn(*this);
    }
}

int Engine::AddStageHook(FrameStage stage, std::function<void(Engine&)> hook)
{
    // Ids count up from 1 and removal matches the id, not the position, so the other ids stay
    // valid when a hook goes.
    const int id = _nextHookId++;
    _hooks.push_back(Hook{id, stage, std::move(hook)});
    return id;
}

void Engine::RemoveStageHook(int hookId)
{
    std::erase_if(_hooks, [&](const Hook& h) { return h.id == hookId; });
}

void Engine::RegisterStaticReset(std::function<void()> reset) { StaticResets().push_back(std::move(reset)); }

void Engine::ResetStatics()
{
    // The registrations stay, so this can run before each new world. A reset must not register
    // another, as that could move the vector during this loop.
    for (const auto& reset : StaticResets()) reset();
}

void Engine::RegisterComponent(Component& component) { _components.push_back(&component); }

void Engine::RequestDestroy(SceneObject& object)
{
    if (object.IsDestroying()) return;
    // Marked at once, so a second request returns above and the object is queued a single time.
    object._destroying = true;
    _destroyObjects.push_back(Ref<SceneObject>(&object));
}

void Engine::RequestDestroy(Component& component)
{
    // The component keeps working until the flush, like an object does.
    if (component.IsDestroying()) return;
    const Ref<Component> ref(&component);
    // Queueing sets no flag on a component, so a repeated request is found by searching the queue.
    if (std::find(_destroyComponents.begin(), _destroyComponents.end(), ref) != _destroyComponents.end()) return;
    _destroyComponents.push_back(ref);
}

void Engine::FlushDestroys()
{
    // Loops because OnDestroy may destroy more.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Taken into locals, so requests made by the callbacks land in the emptied members and get
        // the next round, instead of growing a vector that is being walked.
        auto components = std::move(_destroyComponents);
        auto objects = std::move(_destroyObjects);
        _destroyComponents.clear();
        _destroyObjects.clear();
        for (const auto& c : components) {
            if (Component* component = c.Get()) DestroyImmediate(*component);
        }
        for (const auto& o : objects) {
            if (SceneObject* object = o.Get()) DestroyImmediate(*object);
        }
    }
}

void Engine::DestroyImmediate(Component& component)
{
    ComponentLifecycle::Destroying(component);
    ComponentLifecycle::CallOnDestroy(component);
    // Leaves the engine's list while still alive; the last statement frees it through its owner,
    // after which the reference is dead.
    std::erase(_components, &component);
    SceneObject& owner = component.Owner();
    std::erase_if(owner._components, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void Engine::DestroyImmediate(SceneObject& object)
{
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    std::vector<Component*> components;
    for (SceneObject* o : subtree) {
        o->_destroying = true;
        for (const auto& c : o->_components) components.push_back(c.get());
    }
    // Two passes, so the whole subtree has gone through Destroying before the first OnDestroy
    // runs.
    for (Component* c : components) ComponentLifecycle::Destroying(*c);
    for (Component* c : components) ComponentLifecycle::CallOnDestroy(*c);

    // OnDestroy may have created children under the dying objects; they go too.
    subtree.clear();
    CollectSubtree(object, subtree);
    std::unordered_set<const Component*> gone;
    for (SceneObject* o : subtree) {
        for (const auto& c : o->_components) gone.insert(c.get());
    }
    // Uses the set gathered after the callbacks, so components added by an OnDestroy leave the
    // list too and no pointer to a freed one stays behind.
    std::erase_if(_components, [&](Component* c) { return gone.count(c) != 0; });
    if (SceneObject* parent = object.Parent()) std::erase(parent->_children, &object);
    object._parent = nullptr;
    // Children first, so no freed object is ever read through a parent link.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        std::unique_ptr<SceneObject> owned = (*it)->_scene->Release(**it);
        owned.reset();
    }
}

void Engine::DestroyScene(Scene& scene)
{
    std::vector<Ref<SceneObject>> roots;
    for (SceneObject* root : scene.RootObjects()) roots.emplace_back(root);
    for (const auto& root : roots) {
        // A root destroyed by another's OnDestroy is already gone.
        if (SceneObject* object = root.Get()) DestroyImmediate(*object);
    }
}

void Engine::AwakenFrom(std::size_t firstComponent)
{
    // Rereads the size each time, unlike the passes: with 13 components and a start at 10, one
    // registered during the walk gets index 13 and is awakened in the same call.
    for (std::size_t i = firstComponent; i < _components.size(); ++i) ComponentLifecycle::Awaken(*_components[i]);
}

} // namespace engine
