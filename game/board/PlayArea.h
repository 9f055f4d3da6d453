#pragma once

#include "engine/core/Math.h"

#include <vector>

// Where resting pieces may lie on the play screen, in world units at the play zoom: inside the
// screen less a small inset, inside the safe area (clear of notches and rounded corners), and
// clear of the in-game corner buttons' faces plus a finger's margin, so that a tap on a piece
// never lands on a button. The picture's own rectangle (the snap preview) is kept too, as the
// place moved pieces rather avoid. Pure: it depends only on the screen and the zoom given.
struct PlayArea {
    struct Circle {
        engine::Vector2 Center;
        float Radius = 0.0f;
    };

    // The whole view, centred on the world origin.
    engine::Rect View;
    // The safe area in the world.
    engine::Rect Safe;
    // The part of both that a resting piece must lie in whole.
    engine::Rect Bounds;
    // The button faces with the margin, which no resting piece may touch.
    std::vector<Circle> KeepOut;
    // The picture, centred on the world origin.
    engine::Rect Picture;

    // Inset of the screen bounds, as a share of the screen's width and height.
    static constexpr float SCREEN_INSET = 0.02f;
    // Room kept free around a button's face, in density-independent pixels: about half a
    // fingertip, so a finger on a piece's edge does not touch the button.
    static constexpr float BUTTON_MARGIN_DP = 24.0f;
    // Room beside the picture, as a share of its width, that the play zoom keeps on narrow
    // (portrait) screens, so the whole picture and a rim of table stay in view.
    static constexpr float PICTURE_SIDE_ROOM = 0.08f;

    // The area for a camera of this orthographic size (half the view's height) on a screen of
    // width x height pixels with the given safe area (pixels from the bottom left) and dots per
    // inch (0: unknown), for a picture of `pictureSize` world units.
    static PlayArea Measure(float zoom, int width, int height, engine::Rect safeArea, float dpi,
        engine::Vector2 pictureSize);

    // The play zoom for a screen: the punch's own zoom, or more where a narrow screen would cut
    // the picture's sides off.
    static float FitZoom(float punchZoom, engine::Vector2 pictureSize, int width, int height, engine::Rect safeArea);

    // The safe area (pixels; empty: the whole screen) in the world at this zoom.
    static engine::Rect SafeInWorld(float zoom, int width, int height, engine::Rect safeArea);

    // A screen point in pixels as a world point, for a camera of orthographic size `zoom` at the
    // world origin.
    static engine::Vector2 ScreenToWorld(engine::Vector2 screen, float zoom, int width, int height);
};
