#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Material;
class Texture;

// World quads are placed by the camera; screen quads are in pixels from the bottom-left corner.
enum class DrawSpace { World, Screen };

// One textured quad of a frame, in drawing order. Pointers stay valid until the frame is
// submitted (the scene holds the materials and the sprites hold the textures).
struct DrawQuad {
    DrawSpace Space = DrawSpace::World;
    const Material* Mat = nullptr;
    // The sprite's texture (the material's "_MainTex" role); null draws a flat colour.
    const Texture* MainTexture = nullptr;
    // Corners in order bottom-left, bottom-right, top-right, top-left.
    std::array<Vector2, 4> Corners{};
    SpriteUv Uv;
    // The renderer's tint (multiplied with the material's main colour by the shader).
    Color Tint = Color::White();
    int SortingOrder = 0;
    // Screen-space clip rectangle (scroll views); none draws everywhere.
    std::optional<Rect> ScreenClip;
    // A panel part-way through a fade as a whole (its canvas group's alpha): the quads of one
    // panel share a non-zero id and the group's alpha, which the tint already includes. A
    // renderer may draw the panel's quads without that alpha into a picture, kept while they stay
    // the same, and lay the picture over the frame at the alpha: a quad a frame for the fade.
    std::uint32_t FadeGroup = 0;
    float FadeAlpha = 1.0f;
    // The world picture (see WorldPicture) the quad belongs to; 0 for none.
    std::uint32_t Picture = 0;
    // What drew it, for tests and the state snapshot (the sprite or widget name).
    const std::string* Source = nullptr;
};

// A part of the world that stands still while the camera moves over it (the finished board as
// the camera closes in): world quads marked with its id, consecutive in the list. A renderer
// may draw them once into a picture of the world rectangle `World`, `Width` x `Height` pixels
// (as fine as the camera will show it, so that it stays sharp), keep it while they stay the
// same, draw it again only where they change, and lay it through the camera as one quad each
// frame. Their pixels outside `World` are not drawn then.
struct WorldPicture {
    std::uint32_t Id = 0;
    Rect World;
    int Width = 0;
    int Height = 0;
};

// One frame's drawing: the camera view for world quads, then every quad in order (sprites by
// sorting order, then the interface canvases on top).
struct DrawList {
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    Color ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
    Vector2 CameraPosition;
    float CameraOrthographicSize = 5.0f;
    std::vector<DrawQuad> Quads;
    std::vector<WorldPicture> Pictures;

    void Clear()
    {
        Quads.clear();
        Pictures.clear();
    }
    float Aspect() const { return ScreenHeight > 0 ? float(ScreenWidth) / float(ScreenHeight) : 1.0f; }
};

} // namespace engine
