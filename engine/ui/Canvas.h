#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {

class RectTransform;

// How a canvas turns the reference size into a scale for the screen. Expand keeps the whole
// reference rectangle visible (the smaller of the width and height ratios); Shrink the larger;
// MatchWidthOrHeight blends the two ratios logarithmically by the match factor (0 width, 1 height).
enum class ScreenMatchMode { Expand, Shrink, MatchWidthOrHeight };

// The root of a screen-space interface tree, drawn over the game world. Its rectangle covers
// the screen; one canvas unit is ScaleFactor() screen pixels, so layouts are made once on the
// reference size 2048x1536 and fit every screen. Expand is the default: on landscape screens
// wider than 4:3 the canvas is 1536 units tall and wider than 2048, so the reference layout is
// never cut and a 4:3 background scaled by the screen's aspect over 4/3 covers the screen.
// A canvas sits on a root object (or is placed as one); canvases draw in sort order, then in
// the order they were made. A canvas nested under another canvas is drawn as part of it.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    // Every canvas in the process, in creation order (each interface system keeps to its engine's).
    static const std::vector<Canvas*>& All();

    static constexpr Vector2 REFERENCE_RESOLUTION{2048.0f, 1536.0f};

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    ScreenMatchMode MatchMode() const { return _matchMode; }
    void SetMatchMode(ScreenMatchMode mode);
    // 0 matches the width, 1 the height; used by MatchWidthOrHeight.
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    Vector2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 reference);

    // Screen pixels per canvas unit, as of the last refresh.
    float ScaleFactor() const { return _scale; }
    // The canvas size in canvas units.
    Vector2 Size() const;
    RectTransform& Rect() const;

    // Reads the screen size and places the canvas: its object at the screen centre with the
    // scale factor as its scale, its rectangle the screen in canvas units. Re-lays the tree
    // out when something changed. The interface system calls it every frame.
    void Refresh();

    static float ComputeScaleFactor(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);

    // Canvas units (lower-left origin) to screen pixels and back, ignoring the canvas object's
    // own rotation (a canvas is never rotated).
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
    Vector2 ScreenToCanvas(Vector2 screenPoint) const;

    // True when no canvas lies above this one (it is drawn and hit on its own).
    bool IsRootCanvas() const;

protected:
    void OnEnable() override;

private:
    int _sortOrder = 0;
    ScreenMatchMode _matchMode = ScreenMatchMode::Expand;
    float _match = 1.0f;
    Vector2 _reference = REFERENCE_RESOLUTION;
    float _scale = 1.0f;
    int _screenWidth = -1;
    int _screenHeight = -1;
};

} // namespace engine
