/*
 * Keeps a rectangle's layout (anchors, pivot, size and anchored position) in step with the
 * object's local position, which other code may also move. Layout setters first take in such
 * moves, then change their fields, write the position back and, where children are affected, lay
 * them out again. Sizes are not stored: GetRect works them out on each call from the parent
 * rectangles above. The _written fields hold the state of the last write or sync, which is how an
 * outside move or a new parent is noticed.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {

namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

} // namespace

RectTransform& RectTransform::On(SceneObject& object)
{
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

void RectTransform::Awake() { EnsureInitialised(); }

void RectTransform::EnsureInitialised() const
{
    if (_initialised) return;
    _initialised = true;
    const Vector2 local = Transform().LocalPosition().XY();
    _writtenParent = Owner().Parent();
    _writtenReference = AnchorReference();
    _writtenLocal = local;
    // An object that already had a position keeps it: the anchored position is read from it.
    _anchoredPosition = local - _writtenReference;
}

void RectTransform::SyncFromTransform() const
{
    EnsureInitialised();
    const Vector2 local = Transform().LocalPosition().XY();
    const SceneObject* parent = Owner().Parent();
    if (parent != _writtenParent) {
        // Re-parented: the local position is now relative to the new parent's pivot.
        _writtenParent = parent;
        _writtenReference = AnchorReference();
        _anchoredPosition = local - _writtenReference;
        _writtenLocal = local;
    } else if (!(local == _writtenLocal)) {
        // The old reference is used because the position was last written against it. With a
        // reference of 100 and a written position of 150, a move to 170 turns an anchored position
        // of 50 into 70.
        _anchoredPosition = local - _writtenReference;
        _writtenLocal = local;
    }
}

RectTransform* RectTransform::ParentRect() const
{
    SceneObject* parent = Owner().Parent();
    if (!parent) return nullptr;
    // The cache holds for one parent and a living rectangle. A failed lookup is not reused, so a
    // rectangle added to the parent later is still found.
    if (parent == _parentRectOf) {
        if (RectTransform* cached = _parentRect.Get(); cached && !cached->IsDestroying()) return cached;
    }
    RectTransform* rect = parent->GetComponent<RectTransform>();
    _parentRectOf = parent;
    _parentRect = rect;
    return rect;
}

Canvas* RectTransform::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

// The point in the parent's local space from which the anchored position is measured: the pivot's
// share of the way between the anchors. In a parent spanning x -100 to 100, anchors 0 and 1 with a
// pivot of 0.25 give -50. Without a parent rectangle it is the origin.
Vector2 RectTransform::AnchorReference() const
{
    const RectTransform* parent = ParentRect();
    if (!parent) return {};
    const Rect p = parent->GetRect();
    const Vector2 anchor = {math::Lerp(_anchorMin.x, _anchorMax.x, _pivot.x),
                            math::Lerp(_anchorMin.y, _anchorMax.y, _pivot.y)};
    return {p.x + p.width * anchor.x, p.y + p.height * anchor.y};
}

void RectTransform::WriteTransform()
{
    const Vector2 reference = AnchorReference();
    // Starts from the current position so that z is kept.
    Vector3 local = Transform().LocalPosition();
    local.x = reference.x + _anchoredPosition.x;
    local.y = reference.y + _anchoredPosition.y;
    Transform().SetLocalPosition(local);
    _writtenLocal = local.XY();
    _writtenReference = reference;
    _writtenParent = Owner().Parent();
}

void RectTransform::ApplySubtree()
{
    for (SceneObject* child : Owner().Children()) {
        if (child->IsDestroying()) continue;
        // A child without a rectangle ends the descent. Rectangles below it have no parent
        // rectangle, so their layout does not depend on this one.
        if (auto* rect = child->GetComponent<RectTransform>()) rect->ApplyLayout();
    }
}

void RectTransform::ApplyLayout()
{
    // Syncing must come first, or the write would undo a move made directly on the transform.
    SyncFromTransform();
    WriteTransform();
    ApplySubtree();
}

void RectTransform::SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, _anchorMax); }

void RectTransform::SetAnchorMax(Vector2 anchor) { SetAnchors(_anchorMin, anchor); }

void RectTransform::SetAnchors(Vector2 anchorMin, Vector2 anchorMax)
{
    SyncFromTransform();
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    WriteTransform();
    ApplySubtree();
}

void RectTransform::SetPivot(Vector2 pivot)
{
    SyncFromTransform();
    _pivot = pivot;
    WriteTransform();
    ApplySubtree();
}

Vector2 RectTransform::AnchoredPosition() const
{
    SyncFromTransform();
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position)
{
    SyncFromTransform();
    _anchoredPosition = position;
    // Children are not laid out again: their local positions depend on this rectangle's size and
    // pivot, not on where it sits.
    WriteTransform();
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta)
{
    SyncFromTransform();
    _sizeDelta = sizeDelta;
    WriteTransform();
    ApplySubtree();
}

// The lower-left corner measured from the lower-left anchor; OffsetMax is the same for the
// upper-right pair.
Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(_sizeDelta, _pivot); }

Vector2 RectTransform::OffsetMax() const
{
    return AnchoredPosition() + Mul(_sizeDelta, Vector2{1.0f - _pivot.x, 1.0f - _pivot.y});
}

void RectTransform::SetOffsetMin(Vector2 offset)
{
    SyncFromTransform();
    // Moves one corner while the opposite one stays put. With pivot 0.5, size 100 and position 0,
    // changing the offset from -50 to -30 gives a change of 20, size 80 and position 10, so
    // OffsetMax is still 50.
    const Vector2 change = offset - (_anchoredPosition - Mul(_sizeDelta, _pivot));
    _sizeDelta -= change;
    _anchoredPosition += Mul(change, Vector2{1.0f - _pivot.x, 1.0f - _pivot.y});
    WriteTransform();
    ApplySubtree();
}

void RectTransform::SetOffsetMax(Vector2 offset)
{
    SyncFromTransform();
    const Vector2 change = offset - (_anchoredPosition + Mul(_sizeDelta, Vector2{1.0f - _pivot.x, 1.0f - _pivot.y}));
    _sizeDelta += change;
    // The size grows by the change, so moving the pivot by its share of it keeps OffsetMin where
    // it was.
    _anchoredPosition += Mul(change, _pivot);
    WriteTransform();
    ApplySubtree();
}

void RectTransform::Stretch()
{
    SyncFromTransform();
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _sizeDelta = {};
    _anchoredPosition = {};
    WriteTransform();
    ApplySubtree();
}

void RectTransform::Place(Vector2 anchor, Vector2 anchoredPosition, Vector2 size, Vector2 pivot)
{
    SyncFromTransform();
    _anchorMin = anchor;
    _anchorMax = anchor;
    _pivot = pivot;
    _sizeDelta = size;
    _anchoredPosition = anchoredPosition;
    WriteTransform();
    ApplySubtree();
}

void RectTransform::SetSize(Vector2 size)
{
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent ? parent->GetRect().Size() : Vector2{};
    // The size delta is what remains beyond the span of the anchors: in a parent 400 wide, anchors
    // 0.25 and 0.75 span 200, so a size of 250 is stored as 50. With separated anchors the size
    // still follows later changes of the parent.
    SetSizeDelta(size - Mul(parentSize, _anchorMax - _anchorMin));
}

Rect RectTransform::GetRect() const
{
    const RectTransform* parent = ParentRect();
    const Vector2 parentSize = parent ? parent->GetRect().Size() : Vector2{};
    const Vector2 size = Mul(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    // Relative to the pivot, which is the origin: width 100 with a pivot of 0.25 runs from x -25
    // to 75.
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const
{
    // Walk up to the canvas adding local positions (rotation and scale below the canvas are
    // left out: this is the layout rectangle).
    Vector2 pivotInCanvas{};
    const RectTransform* rect = this;
    // Stops before adding the canvas's own position. If the chain of rectangles ends without a
    // canvas, rect becomes null and the result stays relative to the parent of the topmost
    // rectangle.
    while (rect && !rect->Owner().GetComponent<Canvas>()) {
        pivotInCanvas += rect->Transform().LocalPosition().XY();
        SceneObject* parent = rect->Owner().Parent();
        rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    }
    if (rect) {
        // The canvas's own rectangle, its lower-left corner the origin.
        const Rect canvas = rect->GetRect();
        // Moves the origin from the canvas pivot to its corner: for a centred canvas 2048 wide,
        // canvas.x is -1024, so 1024 is added.
        pivotInCanvas -= Vector2{canvas.x, canvas.y};
    }
    const Rect own = GetRect();
    return {pivotInCanvas.x + own.x, pivotInCanvas.y + own.y, own.width, own.height};
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const
{
    const Rect r = GetRect();
    const engine::Transform& t = Transform();
    // The order is lower left, lower right, upper right, upper left in local terms; a rotated
    // object carries its corners round with it.
    return {t.TransformPoint(Vector3(r.x, r.y)).XY(), t.TransformPoint(Vector3(r.XMax(), r.y)).XY(),
            t.TransformPoint(Vector3(r.XMax(), r.YMax())).XY(), t.TransformPoint(Vector3(r.x, r.YMax())).XY()};
}

// The upright bounds of the corners, larger than the rectangle itself when it is rotated: a square
// of 100 pixels turned by 45 degrees gives about 141 each way.
Rect RectTransform::ScreenRect() const
{
    const auto corners = ScreenCorners();
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ScreenToLocalPoint(Vector2 screenPoint, Vector2& local) const
{
    // A zero scale here or on a transform above flattens the rectangle and leaves no inverse, so
    // the call fails and local is not written.
    for (const engine::Transform* t = &Transform(); t; t = t->Parent()) {
        const Vector3 s = t->LocalScale();
        if (s.x == 0.0f || s.y == 0.0f) return false;
    }
    local = Transform().InverseTransformPoint(Vector3(screenPoint)).XY();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const
{
    Vector2 local;
    if (!ScreenToLocalPoint(screenPoint, local)) return false;
    const Rect r = GetRect();
    // Edges count as inside, so a point on the border shared by two neighbours is contained in
    // both.
    return local.x >= r.x && local.x <= r.XMax() && local.y >= r.y && local.y <= r.YMax();
}

} // namespace engine
