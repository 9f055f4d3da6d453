/*
 * Turns a pixel rectangle of a shared texture into the world-unit corners and texture coordinates
 * that drawing needs. Size() divides pixels by the scale, and both bounds build on it and the
 * pivot. Uv() reads the texture's size afresh on each call.
 */
#include "engine/render/Sprite.h"

#include <utility>

#include "engine/render/Texture.h"

namespace engine {

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, SpriteRect rect, SpritePoint pivot,
    float pixelsPerUnit)
    : _name(std::move(name)), _texture(std::move(texture)), _rect(rect), _pivot(pivot),
      // A zero or negative scale would give infinite sizes; fall back to the usual value.
      _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f)
{
}

Sprite Sprite::WholeTexture(std::string name, std::shared_ptr<Texture> texture, float pixelsPerUnit)
{
    SpriteRect rect;
    if (texture) {
        rect.Width = float(texture->Width());
        rect.Height = float(texture->Height());
    }
    // The rect is filled above because this call moves the texture away; without a texture it
    // stays zero-sized.
    return Sprite(std::move(name), std::move(texture), rect, {0.5f, 0.5f}, pixelsPerUnit);
}

SpritePoint Sprite::Size() const { return {_rect.Width / _pixelsPerUnit, _rect.Height / _pixelsPerUnit}; }

SpritePoint Sprite::BoundsMin() const
{
    const SpritePoint size = Size();
    // A 200x100 rect at 100 pixels per unit, pivot centred, runs from (-1, -0.5) to (1, 0.5).
    return {-_pivot.X * size.X, -_pivot.Y * size.Y};
}

SpritePoint Sprite::BoundsMax() const
{
    const SpritePoint size = Size();
    return {(1.0f - _pivot.X) * size.X, (1.0f - _pivot.Y) * size.Y};
}

SpriteUv Sprite::Uv() const
{
    // Also keeps a zero-sized texture from dividing by zero below.
    if (!_texture || _texture->Width() <= 0 || _texture->Height() <= 0) return {};
    const float w = float(_texture->Width());
    const float h = float(_texture->Height());
    return {_rect.X / w, _rect.Y / h, (_rect.X + _rect.Width) / w, (_rect.Y + _rect.Height) / h};
}

} // namespace engine
