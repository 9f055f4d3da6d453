#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <optional>

namespace engine {

class Material;
class RectTransform;
class UiDrawContext;

// Base of everything an interface canvas draws (images, labels). It has a colour, an optional
// material (the UI shader by default) and a raycast-target flag: a shown, enabled graphic that
// is a raycast target catches pointers inside its rectangle, even when fully transparent, so
// invisible backgrounds can still take taps.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    // Alpha of the colour alone.
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The material of the quads (null: the shared UI material).
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    // A colour multiplied in while drawing, set by buttons for their pressed and disabled looks;
    // it leaves GetColor() alone so tweens of the colour and button states do not fight.
    Color StateTint() const { return _stateTint; }
    void SetStateTint(const Color& tint) { _stateTint = tint; }

    RectTransform& Rect() const;

    // Whether a screen point hits this graphic (inside its rectangle, or inside its touch circle
    // when it has one); the interface system adds the checks of shown, enabled, clipping and
    // canvas groups.
    virtual bool HitTest(Vector2 screenPoint) const;

    // A round touch area: the circle of this radius (in the rectangle's own units) about the
    // rectangle's pivot, so a round button takes only touches on the face a child sees and a
    // touch on its transparent corners reaches what lies below. The circle never shrinks below
    // MIN_TOUCH_DIAMETER_DP across on the screen. A radius of 0 or less restores the rectangle.
    void SetTouchRadius(float radius) { _touchRadius = radius; }
    float TouchRadius() const { return _touchRadius; }
    // The smallest touch circle, in density-independent pixels: pixels of a 160-dpi screen (a
    // device that reports no density counts as one).
    static constexpr float MIN_TOUCH_DIAMETER_DP = 48.0f;
    static constexpr float DP_PER_INCH = 160.0f;
    // The touch circle's centre and radius in screen pixels, with the minimum size applied; none
    // without a circle or while the rectangle is scaled to nothing.
    struct ScreenCircle {
        Vector2 Center;
        float Radius = 0.0f;
    };
    std::optional<ScreenCircle> TouchCircleOnScreen() const;

    // Appends the graphic's quads. The interface system calls it in hierarchy order.
    virtual void Populate(UiDrawContext& context) = 0;

protected:
    Graphic() = default;

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
    std::shared_ptr<Material> _material;
    bool _raycastTarget = true;
    float _touchRadius = 0.0f;
    // The rectangle on the same object, looked up once.
    mutable Ref<RectTransform> _rect;
};

} // namespace engine
