#pragma once

#include <memory>
#include <string>
#include <utility>

namespace engine {

class Texture;

// A region of a texture in texture pixels: X and Y from the texture's top-left corner,
// y downwards.
struct SpriteRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

// A pair of floats: a normalised pivot or a size in world units.
struct SpritePoint {
    float X = 0.0f;
    float Y = 0.0f;
};

// Texture coordinates of a sprite's corners, in the texture's memory order: (U0, V0) is
// the rect's top-left pixel corner, (U1, V1) its bottom-right, V growing downwards.
struct SpriteUv {
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 1.0f;
    float V1 = 1.0f;
};

// A named picture to draw: a rectangle of a shared texture, the pivot that sits at the
// owning object's position, and the pixels-per-unit that turns pixels into world units.
// A plain value: copies share the texture.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteRect rect, SpritePoint pivot = {0.5f, 0.5f},
        float pixelsPerUnit = 100.0f);

    // A sprite covering the whole texture, pivot in the centre.
    static Sprite WholeTexture(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    bool HasTexture() const { return _texture != nullptr; }

    const SpriteRect& Rect() const { return _rect; }
    // Normalised within the rect: (0, 0) bottom-left, (1, 1) top-right.
    const SpritePoint& Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }

    // Width and height in world units.
    SpritePoint Size() const;
    // Corners relative to the pivot, in world units, y upwards: what a renderer draws and a
    // collider fits.
    SpritePoint BoundsMin() const;
    SpritePoint BoundsMax() const;
    // Texture coordinates of the rect within its texture; the full range without a texture.
    SpriteUv Uv() const;

private:
    std::string _name;
    std::shared_ptr<Texture> _texture;
    SpriteRect _rect;
    SpritePoint _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
};

} // namespace engine
