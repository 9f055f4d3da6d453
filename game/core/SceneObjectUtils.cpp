/*
 * Finds an object's place in the scene by walking its parent links up to the root. The path string
 * is built from the same transform chain, and the component overloads start from the component's
 * owner.
 */
#include "game/core/SceneObjectUtils.h"

#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace Kestrune {

std::vector<engine::Transform*> SceneObjectUtils::GetTransformHierarchy(engine::SceneObject& object)
{
    std::vector<engine::Transform*> chain;
    for (engine::SceneObject* o = &object; o; o = o->Parent()) chain.push_back(&o->Transform());
    // The walk collects the object first and the root last, so reversing gives root-first order.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<engine::Transform*> SceneObjectUtils::GetTransformHierarchy(engine::Component& component)
{
    return GetTransformHierarchy(component.Owner());
}

std::string SceneObjectUtils::GetTransformHierarchyString(engine::SceneObject& object)
{
    std::string path;
    bool first = true;
    for (engine::Transform* t : GetTransformHierarchy(object)) {
        if (!first) path += '/';
        path += t->Owner().Name();
        first = false;
    }
    return path;
}

std::string SceneObjectUtils::GetTransformHierarchyString(engine::Component& component)
{
    return GetTransformHierarchyString(component.Owner());
}

} // namespace Kestrune
