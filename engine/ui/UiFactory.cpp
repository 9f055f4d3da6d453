/*
 * Makes scene objects that carry a RectTransform, and root objects with a canvas on top of that.
 */
#include "engine/ui/UiFactory.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <utility>

namespace engine {

SceneObject& CreateUiObject(Scene& scene, std::string name, SceneObject* parent)
{
    SceneObject& object = scene.CreateObject(std::move(name), parent);
    RectTransform::On(object);
    return object;
}

Canvas& CreateCanvas(Scene& scene, std::string name, int sortOrder)
{
    SceneObject& object = CreateUiObject(scene, std::move(name), nullptr);
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortOrder(sortOrder);
    // Refreshed once the sort order is set, so the caller gets a canvas that has not waited for
    // the layout stage.
    canvas.Refresh();
    return canvas;
}

} // namespace engine
