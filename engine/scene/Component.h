#pragma once

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Engine;
class TweenSystem;
class Clock;
class Input;
class SceneManager;
class IDevice;

// A piece of behaviour attached to a scene object. The engine calls the lifecycle virtuals:
// Awake when the component is created (or when its object first becomes active), OnEnable and
// OnDisable as it becomes active-and-enabled or stops being so, Start before its first Update,
// Update once per frame while active and enabled, and OnDestroy at the end-of-frame flush.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& Owner() const { return *_owner; }
    engine::Transform& Transform() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; afterwards it advances once per frame until
    // it ends, this component is destroyed, or its object is hidden (then it never continues).
    // Gives an id for StopRoutine.
    int StartRoutine(Routine routine);
    void StopRoutine(int routineId);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const;

    // Shortcuts to the systems of the engine this component lives in.
    engine::Engine& GetEngine() const;
    TweenSystem& Tweens() const;
    Clock& Time() const;
    engine::Input& GetInput() const;
    SceneManager& Scenes() const;
    IDevice& Device() const;

    // Order of creation across the whole engine; Update runs in this order.
    std::uint64_t CreationIndex() const { return _creationIndex; }
    bool IsDestroying() const { return _destroying; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentLifecycle;

    SceneObject* _owner = nullptr;
    std::uint64_t _creationIndex = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _destroying = false;
};

// Schedules the component (not its object) for destruction at the end of the frame.
void Destroy(Component& component);

} // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
T* Component::GetComponent() const
{
    return _owner->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeHidden) const
{
    return _owner->GetComponentInChildren<T>(includeHidden);
}

} // namespace engine
