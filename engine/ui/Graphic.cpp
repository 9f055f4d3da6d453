#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::Rect() const
{
    if (RectTransform* rect = _rect.Get(); rect && !rect->IsDestroying()) return *rect;
    RectTransform& rect = RectTransform::On(Owner());
    _rect = &rect;
    return rect;
}

bool Graphic::HitTest(Vector2 screenPoint) const { return Rect().ContainsScreenPoint(screenPoint); }

} // namespace engine
