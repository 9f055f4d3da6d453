/*
 * Tests world points against a box taken from the sprite's bounds. Awake fits the box before
 * registering with Physics2D, and OnDestroy unregisters it.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

void BoxCollider2D::FitToSprite()
{
    const SpriteRenderer* renderer = GetComponent<SpriteRenderer>();
    // Without a sprite, the present size and offset stay.
    if (!renderer || !renderer->GetSprite()) return;
    const SpritePoint lo = renderer->GetSprite()->BoundsMin();
    const SpritePoint hi = renderer->GetSprite()->BoundsMax();
    // Bounds (-1, 0) to (3, 2) give size (4, 2) and offset (1, 1).
    _size = {hi.X - lo.X, hi.Y - lo.Y};
    _offset = {(lo.X + hi.X) * 0.5f, (lo.Y + hi.Y) * 0.5f};
}

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const
{
    if (!IsActiveAndEnabled()) return false;
    const engine::Transform& t = Owner().Transform();
    const Vector3 scale = t.LossyScale();
    // A zero scale would divide by zero below.
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    // Into the collider's unscaled, unrotated local frame.
    const Vector2 rel = math::Rotate(worldPoint - t.Position().XY(), -t.Rotation());
    // Scale is undone before the offset, which is therefore in unscaled units. Points exactly on
    // an edge count as inside.
    const Vector2 local{rel.x / scale.x - _offset.x, rel.y / scale.y - _offset.y};
    return std::fabs(local.x) <= _size.x * 0.5f && std::fabs(local.y) <= _size.y * 0.5f;
}

void BoxCollider2D::Awake()
{
    FitToSprite();
    if (Physics2D* physics = GetEngine().Service<Physics2D>()) physics->Register(*this);
}

void BoxCollider2D::OnDestroy()
{
    if (Physics2D* physics = GetEngine().Service<Physics2D>()) physics->Unregister(*this);
}

} // namespace engine
