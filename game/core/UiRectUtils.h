#pragma once

namespace engine {
class Component;
class RectTransform;
class SceneObject;
} // namespace engine

namespace Kestrune {

// Single-coordinate setters for interface rectangles. Left and bottom insets go into the
// lower-left offset as given; right and top insets are given as positive distances inward and
// stored negated in the upper-right offset. Component and scene-object overloads work on the
// object's rectangle.
class UiRectUtils {
public:
    static engine::RectTransform& GetUiRect(engine::SceneObject& object);
    static engine::RectTransform& GetUiRect(engine::Component& component);

    static void SetAnchoredPosition(engine::Component& component, float x, float y);
    static void SetAnchoredPositionX(engine::Component& component, float x);
    static void SetAnchoredPositionX(engine::RectTransform& rect, float x);
    static void SetAnchoredPositionY(engine::Component& component, float y);
    static void SetAnchoredPositionY(engine::RectTransform& rect, float y);

    static void SetLeftRightTopBottom(engine::RectTransform& rect, float left, float right, float top, float bottom);
    static void SetLeftRightTopBottom(engine::Component& component, float left, float right, float top, float bottom);
    // Note the order: left, top, right, bottom.
    static void SetLeftRightTopBottom(engine::SceneObject& object, float left, float top, float right, float bottom);

    static void SetLeftRight(engine::Component& component, float left, float right);
    static void SetLeftRight(engine::SceneObject& object, float left, float right);
    static void SetLeftRight(engine::RectTransform& rect, float left, float right);
    static void SetLeft(engine::RectTransform& rect, float left);
    static void SetRight(engine::RectTransform& rect, float right);

    static void SetTopBottom(engine::Component& component, float top, float bottom);
    static void SetTopBottom(engine::RectTransform& rect, float top, float bottom);
    static void SetTop(engine::RectTransform& rect, float top);
    static void SetTop(engine::Component& component, float top);
    static void SetBottom(engine::RectTransform& rect, float bottom);
    static void SetBottom(engine::Component& component, float bottom);

    static void SetSizeDeltaWidth(engine::Component& component, float width);
    static void SetSizeDeltaWidth(engine::SceneObject& object, float width);
    static void SetSizeDeltaWidth(engine::RectTransform& rect, float width);
    static void SetSizeDeltaHeight(engine::Component& component, float height);
    static void SetSizeDeltaHeight(engine::SceneObject& object, float height);
    static void SetSizeDeltaHeight(engine::RectTransform& rect, float height);
};

} // namespace Kestrune
