/*
 * Edits the anchored position, edge offsets and size of UI rectangles. Overloads taking a
 * component or scene object first resolve it to its RectTransform, then forward to the overload
 * that does the work. Single-axis setters read the current vector and write it back with one
 * coordinate changed, because the engine's setters take both axes.
 */
#include "game/core/UiRectUtils.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

using engine::Component;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

RectTransform& UiRectUtils::GetUiRect(SceneObject& object) { return RectTransform::On(object); }

// The result is typed RectTransform, so forwarding calls pick the exact RectTransform overload
// instead of calling the Component one again.
RectTransform& UiRectUtils::GetUiRect(Component& component)
{
    // A component that is itself a rectangle is used directly, without a lookup through its owner.
    if (auto* rect = dynamic_cast<RectTransform*>(&component)) return *rect;
    return RectTransform::On(component.Owner());
}

void UiRectUtils::SetAnchoredPosition(Component& component, float x, float y)
{
    GetUiRect(component).SetAnchoredPosition({x, y});
}

void UiRectUtils::SetAnchoredPositionX(Component& component, float x) { SetAnchoredPositionX(GetUiRect(component), x); }

void UiRectUtils::SetAnchoredPositionX(RectTransform& rect, float x)
{
    rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
}

void UiRectUtils::SetAnchoredPositionY(Component& component, float y) { SetAnchoredPositionY(GetUiRect(component), y); }

void UiRectUtils::SetAnchoredPositionY(RectTransform& rect, float y)
{
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
}

// Insets are distances inward from each edge, so right and top are negated for the maximum corner.
// Left 10, right 20, top 5 and bottom 8 give a minimum offset of (10, 8) and a maximum of (-20,
// -5).
void UiRectUtils::SetLeftRightTopBottom(RectTransform& rect, float left, float right, float top, float bottom)
{
    rect.SetOffsetMin({left, bottom});
    rect.SetOffsetMax({-right, -top});
}

void UiRectUtils::SetLeftRightTopBottom(Component& component, float left, float right, float top, float bottom)
{
    SetLeftRightTopBottom(GetUiRect(component), left, right, top, bottom);
}

// The argument order differs here: top comes second and right third, and the call below reorders
// them. All four are floats, so the compiler cannot catch a mix-up when a caller switches between
// overloads.
void UiRectUtils::SetLeftRightTopBottom(SceneObject& object, float left, float top, float right, float bottom)
{
    SetLeftRightTopBottom(GetUiRect(object), left, right, top, bottom);
}

void UiRectUtils::SetLeftRight(Component& component, float left, float right)
{
    SetLeftRight(GetUiRect(component), left, right);
}

void UiRectUtils::SetLeftRight(SceneObject& object, float left, float right)
{
    SetLeftRight(GetUiRect(object), left, right);
}

// Left changes x of the minimum offset and right changes x of the maximum one, so the top and
// bottom insets stay as they were.
void UiRectUtils::SetLeftRight(RectTransform& rect, float left, float right)
{
    SetLeft(rect, left);
    SetRight(rect, right);
}

void UiRectUtils::SetLeft(RectTransform& rect, float left) { rect.SetOffsetMin({left, rect.OffsetMin().y}); }

void UiRectUtils::SetRight(RectTransform& rect, float right) { rect.SetOffsetMax({-right, rect.OffsetMax().y}); }

void UiRectUtils::SetTopBottom(Component& component, float top, float bottom)
{
    SetTopBottom(GetUiRect(component), top, bottom);
}

void UiRectUtils::SetTopBottom(RectTransform& rect, float top, float bottom)
{
    SetTop(rect, top);
    SetBottom(rect, bottom);
}

// Top belongs to the maximum corner and is negated, so a top of 5 stores -5; a negative top pushes
// the edge outward.
void UiRectUtils::SetTop(RectTransform& rect, float top) { rect.SetOffsetMax({rect.OffsetMax().x, -top}); }

void UiRectUtils::SetTop(Component& component, float top) { SetTop(GetUiRect(component), top); }

// Bottom belongs to the minimum corner and keeps its sign.
void UiRectUtils::SetBottom(RectTransform& rect, float bottom) { rect.SetOffsetMin({rect.OffsetMin().x, bottom}); }

void UiRectUtils::SetBottom(Component& component, float bottom) { SetBottom(GetUiRect(component), bottom); }

void UiRectUtils::SetSizeDeltaWidth(Component& component, float width) { SetSizeDeltaWidth(GetUiRect(component), width); }

void UiRectUtils::SetSizeDeltaWidth(SceneObject& object, float width) { SetSizeDeltaWidth(GetUiRect(object), width); }

// Writes the size delta as given, with no conversion from a final on-screen width.
void UiRectUtils::SetSizeDeltaWidth(RectTransform& rect, float width)
{
    rect.SetSizeDelta({width, rect.SizeDelta().y});
}

void UiRectUtils::SetSizeDeltaHeight(Component& component, float height)
{
    SetSizeDeltaHeight(GetUiRect(component), height);
}

void UiRectUtils::SetSizeDeltaHeight(SceneObject& object, float height)
{
    SetSizeDeltaHeight(GetUiRect(object), height);
}

void UiRectUtils::SetSizeDeltaHeight(RectTransform& rect, float height)
{
    rect.SetSizeDelta({rect.SizeDelta().x, height});
}

} // namespace Kestrune
