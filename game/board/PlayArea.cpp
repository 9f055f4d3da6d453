/*
 * Maps screen pixels to world units for a view centred on the origin whose zoom is half its
 * height, and derives the areas of play from that. Measure sends its pixel rectangles and button
 * centres through ScreenToWorld, so they all share one scale for the given zoom. FitZoom works the
 * other way, from the picture's width to the zoom that shows it.
 */
#include "game/board/PlayArea.h"

#include "game/menus/MenuWidgets.h"

#include "engine/ui/Graphic.h"

#include <algorithm>

namespace {

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax());
    const float y1 = std::min(a.YMax(), b.YMax());
    // Rectangles that do not overlap give size zero, not a negative one: spans 0..2 and 3..5 give
    // x 3, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// A safe area of no size (a device that reports none) is the whole screen.
engine::Rect SafeOrScreen(engine::Rect safeArea, int width, int height)
{
    if (safeArea.width <= 0.0f || safeArea.height <= 0.0f) return {0.0f, 0.0f, float(width), float(height)};
    return safeArea;
}

} // namespace

engine::Vector2 PlayArea::ScreenToWorld(engine::Vector2 screen, float zoom, int width, int height)
{
    const float w = float(std::max(width, 1));
    const float h = float(std::max(height, 1));
    // The height spans 2 * zoom units, and the same scale serves x. At zoom 5 on 1000 x 500 a
    // pixel is 0.02 units, so the corner (1000, 500) maps to (10, 5).
    const float unitsPerPixel = 2.0f * zoom / h;
    return {(screen.x - w * 0.5f) * unitsPerPixel, (screen.y - h * 0.5f) * unitsPerPixel};
}

engine::Rect PlayArea::SafeInWorld(float zoom, int width, int height, engine::Rect safeArea)
{
    const engine::Rect safe = SafeOrScreen(safeArea, width, height);
    const engine::Vector2 lo = ScreenToWorld({safe.x, safe.y}, zoom, width, height);
    const engine::Vector2 hi = ScreenToWorld({safe.XMax(), safe.YMax()}, zoom, width, height);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

PlayArea PlayArea::Measure(float zoom, int width, int height, engine::Rect safeArea, float dpi,
    engine::Vector2 pictureSize)
{
    PlayArea area;
    const float w = float(std::max(width, 1));
    const float h = float(std::max(height, 1));
    auto worldRect = [&](engine::Rect pixels) {
        const engine::Vector2 lo = ScreenToWorld({pixels.x, pixels.y}, zoom, width, height);
        const engine::Vector2 hi = ScreenToWorld({pixels.XMax(), pixels.YMax()}, zoom, width, height);
        return engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    };
    area.View = worldRect({0.0f, 0.0f, w, h});
    const engine::Rect safe = SafeOrScreen(safeArea, width, height);
    area.Safe = SafeInWorld(zoom, width, height, safeArea);
    const engine::Rect inset{SCREEN_INSET * w, SCREEN_INSET * h, w - 2.0f * SCREEN_INSET * w, h - 2.0f * SCREEN_INSET * h};
    // On each side the tighter of the screen inset and the safe area wins.
    area.Bounds = Intersect(worldRect(inset), area.Safe);

    const float unitsPerPixel = 2.0f * zoom / h;
    // Still in pixels here; without a known dpi one dp counts as one pixel.
    const float margin = BUTTON_MARGIN_DP * (dpi > 0.0f ? dpi : engine::Graphic::DP_PER_INCH) / engine::Graphic::DP_PER_INCH;
    for (const MenuWidgets::ButtonFace& face : MenuWidgets::CornerButtonFaces(width, height, safe, dpi)) {
        // Radius and margin are added in pixels, then scaled once to world units.
        area.KeepOut.push_back({ScreenToWorld(face.Center, zoom, width, height), (face.Radius + margin) * unitsPerPixel});
    }
    area.Picture = {-pictureSize.x * 0.5f, -pictureSize.y * 0.5f, pictureSize.x, pictureSize.y};
    return area;
}

float PlayArea::FitZoom(float punchZoom, engine::Vector2 pictureSize, int width, int height, engine::Rect safeArea)
{
    const engine::Rect safe = SafeOrScreen(safeArea, width, height);
    // The safe area can still be empty when the screen itself has no size; returning here avoids
    // dividing by its width.
    if (safe.width <= 0.0f || safe.height <= 0.0f || pictureSize.x <= 0.0f) return punchZoom;
    // The zoom is half the view's height; the safe area's width at that zoom must hold the
    // picture and its side room.
    const float needed = pictureSize.x * (1.0f + 2.0f * PICTURE_SIDE_ROOM) * float(std::max(height, 1)) / safe.width * 0.5f;
    // The zoom only ever grows. Side room aside, a picture 10 wide on a screen 1000 high with a
    // safe width of 500 needs 10, which replaces a punch zoom of 5.
    return std::max(punchZoom, needed);
}
