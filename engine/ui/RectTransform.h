#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {

class Canvas;
class SceneObject;

// The rectangle of an interface object, placed inside its parent's rectangle. The anchors
// (normalised corners in the parent's rectangle) span a region; the size delta is the rectangle's
// size minus that span, and the anchored position is where the pivot sits relative to the anchors'
// reference point (the anchors interpolated by the pivot). Units are canvas units.
//
// The scene object's Transform stays the one place that moves it: the local position is kept equal
// to the anchor reference plus the anchored position, so tweens of the (local or world) position
// and of the scale move the rectangle, and a direct write to the position is read back as a new
// anchored position. Under a screen canvas world positions are screen pixels.
class RectTransform : public Component {
public:
    // The rectangle on a scene object, added when it has none yet.
    static RectTransform& On(SceneObject& object);

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax);
    // Pivot, normalised in the own rectangle: (0, 0) bottom-left, (1, 1) top-right. Changing it
    // keeps the anchored position (the rectangle moves around the new pivot).
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);

    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);
    // Lower-left corner relative to the lower-left anchor, and upper-right corner relative to the
    // upper-right anchor. Setting one keeps the opposite corner in place.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);

    // Convenience: fill the parent (anchors 0..1, zero offsets), or place a fixed-size rectangle
    // centred on one anchor point.
    void Stretch();
    void Place(Vector2 anchor, Vector2 anchoredPosition, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    // Sets the size delta so that the rectangle has this size under the current anchors.
    void SetSize(Vector2 size);

    // The rectangle in its own local space, relative to the pivot (canvas units).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // The rectangle in the canvas's own units with the canvas's lower-left corner at (0, 0),
    // ignoring rotation and scale below the canvas (layout size, not drawn size).
    Rect CanvasRect() const;
    // Corners in screen pixels (bottom-left origin) as drawn, with every scale and rotation of the
    // chain: bottom-left, bottom-right, top-right, top-left.
    std::array<Vector2, 4> ScreenCorners() const;
    // The axis-aligned bounds of the screen corners.
    Rect ScreenRect() const;
    // Whether a screen point lies inside the drawn rectangle; false for a collapsed (zero scale)
    // rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // A screen point in local coordinates relative to the pivot; false when the transform cannot
    // be inverted (zero scale).
    bool ScreenToLocalPoint(Vector2 screenPoint, Vector2& local) const;

    // The nearest rectangle above this one, or null.
    RectTransform* ParentRect() const;
    // The canvas this rectangle is drawn by (the nearest canvas up the chain), or null.
    Canvas* GetCanvas() const;

    // Re-applies the anchored position to the Transform for this rectangle and every rectangle
    // below it (after the parent's size changed). The setters do this themselves.
    void ApplyLayout();

protected:
    void Awake() override;

private:
    void EnsureInitialised() const;
    // Reads a write to the Transform made by someone else back into the anchored position.
    void SyncFromTransform() const;
    Vector2 AnchorReference() const;
    void WriteTransform();
    void ApplySubtree();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    mutable Vector2 _anchoredPosition{};
    // What this rectangle last wrote to the Transform, and against which anchor reference and
    // parent, so that a foreign write can be told apart and converted.
    mutable Vector2 _writtenLocal{};
    mutable Vector2 _writtenReference{};
    mutable const SceneObject* _writtenParent = nullptr;
    mutable bool _initialised = false;
    // The parent's rectangle, looked up again only when the parent changes (or it is gone).
    mutable const SceneObject* _parentRectOf = nullptr;
    mutable Ref<RectTransform> _parentRect;
};

} // namespace engine
