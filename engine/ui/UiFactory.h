#pragma once

#include <string>

namespace engine {

class Canvas;
class Scene;
class SceneObject;

// Builders for interface trees made in code: an object with a rectangle, and a root object with
// a canvas placed on the current screen.
SceneObject& CreateUiObject(Scene& scene, std::string name, SceneObject* parent);
Canvas& CreateCanvas(Scene& scene, std::string name, int sortOrder = 0);

} // namespace engine
