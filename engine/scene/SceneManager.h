#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;
class Scene;
class SceneObject;

// Scenes by name. A scene is built in code by a registered builder; loading one destroys every
// object of the active scene (objects marked persistent stay) and builds the new one. Awake and
// OnEnable of the components a builder adds run after the builder returns, in creation order,
// so builders can wire references first.
class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;

    // Between frames the load happens at once; during a frame, a scene build or a routine it
    // happens at the end of the frame, after the destroy flush. An unknown name is a warning and
    // changes nothing.
    void LoadScene(const std::string& name);
    bool IsLoadPending() const { return !_pending.empty(); }

    // The first object of that name in the active scene, else in the persistent one; hidden
    // objects included.
    SceneObject* Find(const std::string& name) const;

    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    bool IsBuilding() const { return _building; }

    // Called by the engine at the end of each frame.
    void ApplyPendingLoad();

private:
    void LoadNow(const std::string& name);

    Engine* _engine;
    std::map<std::string, SceneBuilder> _builders;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::string _pending;
    bool _building = false;
};

} // namespace engine
