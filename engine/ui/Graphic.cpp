#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::Rect() const { return RectTransform::On(Owner()); }

bool Graphic::HitTest(Vector2 screenPoint) const { return Rect().ContainsScreenPoint(screenPoint); }

} // namespace engine
