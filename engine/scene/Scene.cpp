/*
 * Keeps the owning list of scene objects and builds new ones into it. CreateObject puts an object
 * in its parent's scene when there is one, while Release and Adopt together hand ownership from
 * one scene to another without changing the object's address, so raw pointers to it stay good.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace engine {

Scene::Scene(Engine& engine, std::string name) : _engine(&engine), _name(std::move(name)) {}

Scene::~Scene() = default;

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent)
{
    Scene& target = parent ? *parent->_scene : *this;
    std::unique_ptr<SceneObject> object(new SceneObject(*_engine, target, std::move(name)));
    SceneObject& ref = *object;
    target._objects.push_back(std::move(object));
    if (parent) {
        ref._parent = parent;
        parent->_children.push_back(&ref);
        // A new object starts out active; under a hidden parent it must start hidden, and having
        // no components yet it needs no callbacks.
        ref._activeInHierarchy = parent->ActiveInHierarchy();
    }
    return ref;
}

std::vector<SceneObject*> Scene::RootObjects() const
{
    std::vector<SceneObject*> roots;
    for (const auto& o : _objects) {
        if (!o->Parent()) roots.push_back(o.get());
    }
    return roots;
}

SceneObject* Scene::Find(const std::string& name) const
{
    for (const auto& o : _objects) {
        if (o->Name() == name) return o.get();
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object)
{
    if (object) _objects.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject& object)
{
    auto it = std::find_if(_objects.begin(), _objects.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    _objects.erase(it);
    return out;
}

} // namespace engine
