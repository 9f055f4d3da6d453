/*
 * Runs a component's callbacks in order: Awake, OnEnable, Start, Update, OnDisable, OnDestroy.
 * Flags on the component record what has run, and ComponentLifecycle checks them before it calls,
 * so Awake and Start run at most once and each OnDisable answers an OnEnable. Engine services are
 * reached through the owner, so those accessors need one to be set.
 */
#include "engine/scene/Component.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentLifecycle.h"

namespace engine {

Component::~Component() = default;

engine::Transform& Component::Transform() const { return _owner->Transform(); }

bool Component::IsActiveAndEnabled() const { return _enabled && _owner && _owner->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled) return;
    _enabled = enabled;
    // On a hidden object only the flag changes; Awaken() and Activate() read it later.
    if (!_owner || !_owner->ActiveInHierarchy()) return;
    if (enabled) ComponentLifecycle::Activate(*this);
    else ComponentLifecycle::Deactivate(*this, false);
}

int Component::StartRoutine(Routine routine)
{
    if (!_owner->ActiveInHierarchy()) {
        Log::Warning("Component: cannot start a routine on the hidden object '" + _owner->Name() + "'");
        return 0;
    }
    return GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(int routineId) { GetEngine().Routines().Stop(routineId); }

void Component::StopAllRoutines() { GetEngine().Routines().StopAll(*this); }

engine::Engine& Component::GetEngine() const { return _owner->GetEngine(); }
TweenSystem& Component::Tweens() const { return GetEngine().Tweens(); }
Clock& Component::Time() const { return GetEngine().Time(); }
engine::Input& Component::GetInput() const { return GetEngine().GetInput(); }
SceneManager& Component::Scenes() const { return GetEngine().Scenes(); }
IDevice& Component::Device() const { return GetEngine().Device(); }

void Destroy(Component& component) { component.Owner().GetEngine().RequestDestroy(component); }

void ComponentLifecycle::Awaken(Component& c)
{
    if (c._awoken || c._destroying || !c._owner->ActiveInHierarchy()) return;
    // Set before Awake() so that a SetEnabled(true) inside it leads to OnEnable() and not back
    // here.
    c._awoken = true;
    c.Awake();
    // Awake() may have disabled, hidden or destroyed the component, or already had it enabled, so
    // the conditions are tested again.
    if (c._enabled && !c._enabledCalled && !c._destroying && c._owner->ActiveInHierarchy()) {
        c._enabledCalled = true;
        c.OnEnable();
    }
}

void ComponentLifecycle::Activate(Component& c)
{
    if (c._destroying) return;
    if (!c._awoken) {
        // During a scene build the manager awakens everything once the builder is done.
        if (!c.GetEngine().Scenes().IsBuilding()) Awaken(c);
        return;
    }
    if (c._enabled && !c._enabledCalled && c._owner->ActiveInHierarchy()) {
        c._enabledCalled = true;
        c.OnEnable();
    }
}

void ComponentLifecycle::Deactivate(Component& c, bool hidden)
{
    if (c._enabledCalled) {
        // Cleared first so that a nested call from OnDisable() finds nothing left to undo.
        c._enabledCalled = false;
        c.OnDisable();
    }
    // Disabling alone leaves routines running; hiding the object or destroying the component stops
    // them.
    if (hidden) c.GetEngine().Routines().StopAll(c);
}

bool ComponentLifecycle::StartIfDue(Component& c)
{
    if (c._started || !c._awoken || c._destroying || !c.IsActiveAndEnabled()) return false;
    c._started = true;
    c.Start();
    return true;
}

void ComponentLifecycle::UpdateIfDue(Component& c)
{
    if (c._started && !c._destroying && c.IsActiveAndEnabled()) c.Update();
}

void ComponentLifecycle::Destroying(Component& c)
{
    // Set before Deactivate() so that OnDisable() cannot bring the component back through
    // Activate().
    c._destroying = true;
    Deactivate(c, true);
}

void ComponentLifecycle::CallOnDestroy(Component& c)
{
    // Only components that woke get OnDestroy, as their Awake may be what OnDestroy undoes.
    if (c._awoken) c.OnDestroy();
}

} // namespace engine
