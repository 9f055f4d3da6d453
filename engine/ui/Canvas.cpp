/*
 * Fits an interface tree to the screen and converts points between screen pixels and canvas units.
 * Refresh turns the device's screen size into a scale, writes it to the object's transform, and
 * gives the rectangle the screen size in canvas units, laying the tree out again when something
 * changed. Setters for the match settings just invalidate the remembered width, so they take
 * effect at the next Refresh. Each canvas stays in one shared list from construction to
 * destruction.
 */
#include "engine/ui/Canvas.h"

#include "engine/Engine.h"
#include "engine/platform/IDevice.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<Canvas*>& Registry()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}

} // namespace

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() { std::erase(Registry(), this); }

// This is the live list, not a snapshot: creating or destroying a canvas while iterating over it
// invalidates the iteration.
const std::vector<Canvas*>& Canvas::All() { return Registry(); }

// For a 1920x1080 screen and a 2048x1536 reference the ratios are 0.9375 and about 0.703. Expand
// takes 0.703, giving a canvas about 2731x1536 units; Shrink takes 0.9375, giving 2048x1152.
float Canvas::ComputeScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match)
{
    // Sizes are raised to at least 1, which keeps both ratios above zero: the logarithms below
    // stay finite and Refresh can divide by the result.
    const float w = std::max(screen.x, 1.0f);
    const float h = std::max(screen.y, 1.0f);
    const float rw = w / std::max(reference.x, 1.0f);
    const float rh = h / std::max(reference.y, 1.0f);
    switch (mode) {
    case ScreenMatchMode::Expand: return std::min(rw, rh);
    case ScreenMatchMode::Shrink: return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight: {
        const float m = math::Clamp01(match);
        // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5
        // at match 0.5 give 1, where a plain average would give 1.25.
        return std::exp2(math::Lerp(std::log2(rw), std::log2(rh), m));
    }
    }
    return 1.0f;
}

void Canvas::SetMatchMode(ScreenMatchMode mode)
{
    _matchMode = mode;
    _screenWidth = -1; // forces the next refresh to re-lay out
}

void Canvas::SetMatchWidthOrHeight(float match)
{
    _match = match;
    _screenWidth = -1;
}

void Canvas::SetReferenceResolution(Vector2 reference)
{
    _reference = reference;
    _screenWidth = -1;
}

RectTransform& Canvas::Rect() const { return RectTransform::On(Owner()); }

Vector2 Canvas::Size() const { return Rect().SizeDelta(); }

void Canvas::Refresh()
{
    const int w = std::max(Device().ScreenWidth(), 1);
    const int h = std::max(Device().ScreenHeight(), 1);
    const float scale = ComputeScaleFactor({float(w), float(h)}, _reference, _matchMode, _match);
    RectTransform& rect = Rect();

    // The canvas object itself: the screen centre, unrotated, scaled so one unit is `scale` pixels.
    engine::Transform& t = Transform();
    const Vector3 centre{float(w) * 0.5f, float(h) * 0.5f, 0.0f};
    // Under a parent the parent's scale is divided out so that the canvas keeps its screen scale:
    // a wanted 0.75 under a parent scaled by 2 is stored as 0.375. If the parent is scaled to zero
    // the local scale is left as it was.
    if (Owner().Parent()) {
        t.SetPosition(centre);
        const Vector3 parentScale = Owner().Parent()->Transform().LossyScale();
        if (parentScale.x != 0.0f && parentScale.y != 0.0f) {
            t.SetLocalScale({scale / parentScale.x, scale / parentScale.y, 1.0f});
        }
        t.SetRotation(0.0f);
    } else {
        t.SetLocalPosition(centre);
        t.SetLocalScale({scale, scale, 1.0f});
        t.SetLocalRotation(0.0f);
    }

    // Compared before the fields are overwritten. The -1 left by the setters cannot equal w, which
    // is at least 1.
    const bool changed = w != _screenWidth || h != _screenHeight || scale != _scale;
    _scale = scale;
    _screenWidth = w;
    _screenHeight = h;
    const Vector2 size{float(w) / scale, float(h) / scale};
    // Size and pivot are checked too, so a rectangle altered from elsewhere is restored even when
    // the screen has not changed.
    if (changed || !(rect.SizeDelta() == size) || !(rect.Pivot() == Vector2{0.5f, 0.5f})) {
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta(size);
        rect.ApplyLayout();
    }
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const
{
    // Local points are measured from the pivot, so the rectangle's lower-left corner is added
    // first: on a 2048x1536 canvas with a centred pivot, canvas point (0, 0) is local (-1024,
    // -768).
    const engine::Rect r = Rect().GetRect();
    return Transform().TransformPoint(Vector3(canvasPoint.x + r.x, canvasPoint.y + r.y)).XY();
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const
{
    const engine::Rect r = Rect().GetRect();
    const Vector2 local = Transform().InverseTransformPoint(Vector3(screenPoint)).XY();
    return {local.x - r.x, local.y - r.y};
}

bool Canvas::IsRootCanvas() const
{
    for (SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::OnEnable()
{
    // A nested canvas keeps its own transform and rectangle here, as its place comes from the
    // canvas above.
    if (IsRootCanvas()) Refresh();
}

} // namespace engine
