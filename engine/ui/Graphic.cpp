/*
 * Finds a graphic's rectangle and decides whether a screen point touches it, using the rectangle
 * itself or, with a positive touch radius, a circle measured in screen pixels.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/platform/IDevice.h"
#include "engine/scene/Transform.h"

#include <algorithm>


namespace engine {

RectTransform& Graphic::Rect() const
{
    // A cached rectangle that is gone or being destroyed is looked up again, and On adds one if
    // the object has none.
    if (RectTransform* rect = _rect.Get(); rect && !rect->IsDestroying()) return *rect;
    RectTransform& rect = RectTransform::On(Owner());
    _rect = &rect;
    return rect;
}

bool Graphic::HitTest(Vector2 screenPoint) const
{
    if (_touchRadius <= 0.0f) return Rect().ContainsScreenPoint(screenPoint);
    const std::optional<ScreenCircle> circle = TouchCircleOnScreen();
    return circle && (screenPoint - circle->Center).SquaredLength() <= circle->Radius * circle->Radius;
}

std::optional<Graphic::ScreenCircle> Graphic::TouchCircleOnScreen() const
{
    if (_touchRadius <= 0.0f) return std::nullopt;
    const engine::Transform& transform = Rect().Transform();
    const Vector2 center = transform.TransformPoint(Vector3{0.0f, 0.0f, 0.0f}).XY();
    // Screen pixels per local unit, read off the transform (canvas scale times any local scale).
    const float pixelsPerUnit = (transform.TransformPoint(Vector3{1.0f, 0.0f, 0.0f}).XY() - center).Length();
    // Written as a negated comparison so that NaN is refused along with zero.
    if (!(pixelsPerUnit > 0.0f)) return std::nullopt;
    const float dpi = Device().Dpi() > 0.0f ? Device().Dpi() : DP_PER_INCH;
    // Half the minimum diameter, in pixels: at 320 dpi this is 24 * 320 / 160 = 48.
    const float minimum = MIN_TOUCH_DIAMETER_DP * 0.5f * dpi / DP_PER_INCH;
    return ScreenCircle{center, std::max(_touchRadius * pixelsPerUnit, minimum)};
}

} // namespace engine
