#pragma once

namespace engine {

class Component;

// The engine's side door to a component's lifecycle virtuals and flags; keeps the calls, and
// the rules for when each one is due, in one place.
class ComponentLifecycle {
public:
    // Awake then OnEnable, once, when the component's object is active in the hierarchy.
    static void Awaken(Component& c);
    // The object became active in the hierarchy, or the component was enabled.
    static void Activate(Component& c);
    // The object was hidden (routines stop) or the component disabled (routines keep running).
    static void Deactivate(Component& c, bool hidden);
    static bool StartIfDue(Component& c);
    static void UpdateIfDue(Component& c);
    static void Destroying(Component& c);
    static void CallOnDestroy(Component& c);
};

} // namespace engine
