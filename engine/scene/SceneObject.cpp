/*
 * Links scene objects into a tree and keeps their active state and scene membership in step with
 * it. SetActive and SetParent both end in RefreshActive, which passes a change of state down the
 * subtree and tells components through ComponentLifecycle. SetParent and MarkPersistent use
 * MoveSubtree when ownership has to pass to another scene.
 */
#include "engine/scene/SceneObject.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentLifecycle.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

float SafeDivide(float value, float by) { return by != 0.0f ? value / by : value; }

} // namespace

SceneObject::SceneObject(engine::Engine& engine, Scene& scene, std::string name)
    : _name(std::move(name)), _engine(&engine), _scene(&scene)
{
}

SceneObject::~SceneObject() = default;

Component& SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component& c = *component;
    c._owner = this;
    c._creationIndex = _engine->NextCreationIndex();
    _components.push_back(std::move(component));
    _engine->RegisterComponent(c);
    // During a scene build this is left to SceneManager, which has the new components awakened
    // after the builder returns.
    if (!_engine->Scenes().IsBuilding()) ComponentLifecycle::Awaken(c);
    return c;
}

SceneObject* SceneObject::FindChild(const std::string& name) const
{
    for (SceneObject* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

void SceneObject::SetActive(bool active)
{
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive(_parent ? _parent->ActiveInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentActive)
{
    const bool now = parentActive && _activeSelf;
    // Children derive their state from this one, so when it has not changed the subtree needs no
    // visit.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Callbacks may add components or children; walk what was there when this began.
    std::vector<Component*> components;
    components.reserve(_components.size());
    for (const auto& c : _components) components.push_back(c.get());
    for (Component* c : components) {
        if (now) ComponentLifecycle::Activate(*c);
        else ComponentLifecycle::Deactivate(*c, true);
    }
    const std::vector<SceneObject*> children = _children;
    // Reads the flag afresh instead of using now, since a callback above may have toggled this
    // object again.
    for (SceneObject* child : children) child->RefreshActive(_activeInHierarchy);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays)
{
    if (parent == _parent) return;
    // Walks up from the new parent; meeting this object on the way would mean a cycle.
    for (SceneObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            Log::Warning("SceneObject: cannot put '" + _name + "' under '" + parent->_name +
                         "', which is inside its own subtree");
            return;
        }
    }
    // Taken before relinking, since world values are computed through the current parent chain.
    const Vector3 worldPosition = _transform.Position();
    const float worldRotation = _transform.Rotation();
    const Vector3 worldScale = _transform.LossyScale();

    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        if (parent->_scene != _scene) MoveSubtree(*this, *parent->_scene);
    }
    if (worldPositionStays) {
        _transform.SetPosition(worldPosition);
        _transform.SetRotation(worldRotation);
        // World scale 2 under a parent scale of 4 becomes local 0.5; a parent scale of zero leaves
        // the world value as it is.
        const Vector3 parentScale = parent ? parent->_transform.LossyScale() : Vector3::One();
        _transform.SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                                  SafeDivide(worldScale.z, parentScale.z)});
    }
    RefreshActive(parent ? parent->ActiveInHierarchy() : true);
}

void SceneObject::MarkPersistent()
{
    SceneObject* root = this;
    while (root->_parent) root = root->_parent;
    Scene& persistent = _engine->Scenes().PersistentScene();
    if (root->_scene == &persistent) return;
    MoveSubtree(*root, persistent);
}

bool SceneObject::IsPersistent() const { return _scene == &_engine->Scenes().PersistentScene(); }

void Destroy(SceneObject& object) { object.GetEngine().RequestDestroy(object); }

// An object moves before its children and is appended to the target's list. _scene must still name
// the old scene while Release searches it, so it changes last.
void SceneObject::MoveSubtree(SceneObject& object, Scene& to)
{
    if (object._scene != &to) {
        to.Adopt(object._scene->Release(object));
        object._scene = &to;
    }
    for (SceneObject* child : object._children) MoveSubtree(*child, to);
}

} // namespace engine
