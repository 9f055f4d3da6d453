/*
 * Turns a sprite or a flat colour into quads: one for a plain image, up to nine for a bordered
 * one. Populate works from DrawnRect, so aspect fitting applies to both forms. Hit-testing keeps
 * to the graphic's own touch shape, so the empty margins left by fitting can still be hit.
 */
#include "engine/ui/Image.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

#include <algorithm>

namespace engine {

const std::string& Image::SpriteName() const
{
    // Static, so that a reference to it can be returned when there is no sprite.
    static const std::string none;
    return _sprite ? _sprite->Name() : none;
}

void Image::SetSprite(const Sprite& sprite) { _sprite = sprite; }

void Image::SetSprite(std::optional<Sprite> sprite) { _sprite = std::move(sprite); }

void Image::SetNativeSize()
{
    if (!_sprite) return;
    Rect().SetSize({_sprite->Rect().Width, _sprite->Rect().Height});
}

engine::Rect Image::DrawnRect() const
{
    engine::Rect r = Rect().GetRect();
    if (!_preserveAspect || !_sprite || _sprite->Rect().Width <= 0.0f || _sprite->Rect().Height <= 0.0f) return r;
    if (r.width <= 0.0f || r.height <= 0.0f) return r;
    const float spriteAspect = _sprite->Rect().Width / _sprite->Rect().Height;
    const float rectAspect = r.width / r.height;
    const Vector2 pivot = Rect().Pivot();
    // A relatively wider sprite keeps the full width and loses height; otherwise the reverse. The
    // pivot shares out the spare space: a 200x100 sprite in a 100x100 rectangle with a centred
    // pivot is 50 high, and its y moves from -50 to -25.
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

bool Image::HitTest(Vector2 screenPoint) const { return Graphic::HitTest(screenPoint); }

void Image::Populate(UiDrawContext& context)
{
    const engine::Rect r = DrawnRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    Texture* texture = _sprite && _sprite->GetTexture() && !_sprite->GetTexture()->IsReleased()
                           ? _sprite->GetTexture().get()
                           : nullptr;
    // A sprite whose texture was released draws nothing rather than a white box.
    if (_sprite && _sprite->HasTexture() && !texture) return;
    if (texture) context.Upload(*texture);
    const SpriteUv uv = _sprite ? _sprite->Uv() : SpriteUv{};

    // The slice cuts below divide by the sprite's size, so an empty sprite rectangle is drawn as a
    // single quad even when a border is set.
    if (!_border || !_sprite || _sprite->Rect().Width <= 0.0f || _sprite->Rect().Height <= 0.0f) {
        context.AddQuad(*this,
                        {Vector2{r.x, r.y}, Vector2{r.XMax(), r.y}, Vector2{r.XMax(), r.YMax()}, Vector2{r.x, r.YMax()}},
                        texture, uv, GetColor());
        return;
    }

    // 9-slice: corners at their own size (scaled down together when the rectangle is smaller).
    const SpriteRect& px = _sprite->Rect();
    const SliceBorder b = *_border;
    float left = b.Left * _borderScale;
    float right = b.Right * _borderScale;
    float bottom = b.Bottom * _borderScale;
    float top = b.Top * _borderScale;
    // Each axis shrinks separately, keeping the ratio of its two borders. Left and right of 30 in
    // a width of 40 become 20 each, which leaves the middle column empty.
    if (left + right > r.width && left + right > 0.0f) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.XMax() - right, r.XMax()};
    const float ys[4] = {r.y, r.y + bottom, r.YMax() - top, r.YMax()};
    const float du = uv.U1 - uv.U0;
    const float dv = uv.V1 - uv.V0; // V grows downwards: V0 is the top edge
    // Texture cuts use the border in sprite pixels, before BorderScale and any shrinking, so those
    // change how large a corner is drawn but not which pixels it shows. A left border of 16 on a
    // sprite 64 wide cuts a quarter of the way across.
    const float us[4] = {uv.U0, uv.U0 + du * std::clamp(b.Left / px.Width, 0.0f, 1.0f),
                         uv.U1 - du * std::clamp(b.Right / px.Width, 0.0f, 1.0f), uv.U1};
    // Rows run from the bottom up while V grows downwards, so this list starts at V1.
    const float vs[4] = {uv.V1, uv.V1 - dv * std::clamp(b.Bottom / px.Height, 0.0f, 1.0f),
                         uv.V0 + dv * std::clamp(b.Top / px.Height, 0.0f, 1.0f), uv.V0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A zero border or a squeezed-out middle leaves cells without area, which are skipped.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            const SpriteUv cell{us[col], vs[row + 1], us[col + 1], vs[row]};
            context.AddQuad(*this,
                            {Vector2{xs[col], ys[row]}, Vector2{xs[col + 1], ys[row]}, Vector2{xs[col + 1], ys[row + 1]},
                             Vector2{xs[col], ys[row + 1]}},
                            texture, cell, GetColor());
        }
    }
}

} // namespace engine
