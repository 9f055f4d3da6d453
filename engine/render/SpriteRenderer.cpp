/*
 * Places a sprite in the world and decides which material it draws with. Awake() registers it with
 * the engine's RenderSystem, which keeps a plain pointer, so OnDestroy() must take it out again.
 * The ownership flag tells whether GetMaterial() may hand out the current material or must copy it
 * first.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void SpriteRenderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    _material = std::move(material);
    // Without this reset, GetMaterial() would hand out the shared material itself for editing.
    _ownsMaterial = false;
}

Material& SpriteRenderer::GetMaterial()
{
    if (!_ownsMaterial) {
        _material = _material ? _material->Copy() : std::make_shared<Material>(shaders::SPRITE);
        _ownsMaterial = true;
    }
    return *_material;
}

bool SpriteRenderer::IsVisible() const { return IsActiveAndEnabled() && _sprite.has_value(); }

bool SpriteRenderer::WorldCorners(Vector2 out[4]) const
{
    // Leaves `out` untouched, so callers must check the result.
    if (!_sprite) return false;
    const engine::Transform& t = Owner().Transform();
    const Vector3 pos = t.Position();
    const Vector3 scale = t.LossyScale();
    const float rot = t.Rotation();
    const SpritePoint lo = _sprite->BoundsMin();
    const SpritePoint hi = _sprite->BoundsMax();
    const Vector2 local[4] = {{lo.X, lo.Y}, {hi.X, lo.Y}, {hi.X, hi.Y}, {lo.X, hi.Y}};
    for (int i = 0; i < 4; ++i) {
        // Scaling comes before rotation, about the pivot; a negative scale mirrors the corners, so
        // out[0] need not be the bottom-left.
        const Vector2 scaled{local[i].x * scale.x, local[i].y * scale.y};
        out[i] = math::Rotate(scaled, rot) + pos.XY();
    }
    return true;
}

void SpriteRenderer::Awake()
{
    if (RenderSystem* rs = GetEngine().Service<RenderSystem>()) rs->Register(*this);
}

void SpriteRenderer::OnDestroy()
{
    if (RenderSystem* rs = GetEngine().Service<RenderSystem>()) rs->Unregister(*this);
}

} // namespace engine
