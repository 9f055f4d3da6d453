#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
class Scene;

// A named node of the scene: a transform, components, a parent and children. The scene owns the
// object; parent and children are bookkeeping only, but destroying an object destroys its
// subtree. Each object has its own active flag; it is active in the hierarchy only when it and
// all its ancestors are active.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    engine::Transform& Transform() { return _transform; }
    const engine::Transform& Transform() const { return _transform; }

    SceneObject* Parent() const { return _parent; }
    // Re-parents the object (nullptr makes it a root). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are. A parent inside
    // this object's own subtree is refused with a warning.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    const std::vector<SceneObject*>& Children() const { return _children; }
    // The first direct child of that name, or nullptr.
    SceneObject* FindChild(const std::string& name) const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Hiding stops the routines of every component in the subtree at once; tweens keep running.
    void SetActive(bool active);

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first; hidden objects only on request.
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Keeps the object (it must be a root, or its root is taken) across scene loads.
    void MarkPersistent();
    bool IsPersistent() const;

    Scene& GetScene() const { return *_scene; }
    engine::Engine& GetEngine() const { return *_engine; }
    bool IsDestroying() const { return _destroying; }
    Ref<SceneObject> GetRef() { return Ref<SceneObject>(this); }

private:
    friend class Scene;
    friend class Engine;
    friend class ComponentLifecycle;

    SceneObject(engine::Engine& engine, Scene& scene, std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    static void MoveSubtree(SceneObject& object, Scene& to);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeHidden, bool firstOnly) const;

    std::string _name;
    engine::Engine* _engine;
    Scene* _scene;
    engine::Transform _transform{*this};
    SceneObject* _parent = nullptr;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
};

// Schedules the object and its subtree for destruction at the end of the frame.
void Destroy(SceneObject& object);

} // namespace engine

// Component's definition is needed by the templates below.
#include "engine/scene/Component.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const
{
    for (const auto& c : _components) {
        if (c->IsDestroying()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : _components) {
        if (c->IsDestroying()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeHidden, bool firstOnly) const
{
    if (!includeHidden && !_activeInHierarchy) return;
    for (const auto& c : _components) {
        if (c->IsDestroying()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (SceneObject* child : _children) {
        child->CollectInChildren(out, includeHidden, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeHidden) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeHidden, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeHidden) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeHidden, false);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const
{
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

} // namespace engine

