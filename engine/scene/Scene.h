#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

// A set of scene objects loaded together; the scene owns them, in creation order. The engine
// keeps two: the active scene, replaced by every load, and the persistent one holding objects
// marked to survive loads.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }

    // A new active object; with a parent it joins the parent's scene and subtree instead.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    // The objects without a parent, in creation order.
    std::vector<SceneObject*> RootObjects() const;
    // The first object of that name anywhere in the scene, hidden ones included.
    SceneObject* Find(const std::string& name) const;
    std::size_t ObjectCount() const { return _objects.size(); }

private:
    friend class SceneManager;
    friend class Engine;
    friend class SceneObject;
    friend class ComponentLifecycle;

    void Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Release(SceneObject& object);

    Engine* _engine;
    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _objects;
};

} // namespace engine
