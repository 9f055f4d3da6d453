#pragma once

#include "engine/scene/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Component;
class SceneObject;
class Transform;
} // namespace engine

namespace Kestrune {

// Where a scene object sits in the hierarchy, and the two null tests for engine references.
class SceneObjectUtils {
public:
    // The transforms from the root of the object's hierarchy down to the object itself.
    static std::vector<engine::Transform*> GetTransformHierarchy(engine::SceneObject& object);
    static std::vector<engine::Transform*> GetTransformHierarchy(engine::Component& component);
    // The names of that chain joined with "/", root first: the object's scene path.
    static std::string GetTransformHierarchyString(engine::SceneObject& object);
    static std::string GetTransformHierarchyString(engine::Component& component);

    // True only for a reference made from nothing; a destroyed object is not a null reference.
    template <class T>
    static bool IsNullRef(const engine::Ref<T>& ref)
    {
        return ref.GetHandle().IsNull();
    }
    static bool IsNullRef(const void* object) { return object == nullptr; }

    // The engine's null test: true for a null reference and for a destroyed object.
    template <class T>
    static bool IsEngineNull(const engine::Ref<T>& ref)
    {
        return ref.Get() == nullptr;
    }
};

} // namespace Kestrune
