/*
 * Recomputes the object's position and uniform scale from the main camera, at the start and again
 * on each update, with nothing kept between the calls.
 */
#include "game/gameplay/PlayTable.h"

#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

void PlayTable::Start() { Cover(); }

void PlayTable::Update() { Cover(); }

void PlayTable::Cover()
{
    const engine::Camera* camera = engine::Camera::Main();
    const engine::SpriteRenderer* renderer = GetComponent<engine::SpriteRenderer>();
    if (!camera || !renderer || !renderer->GetSprite()) return;
    const engine::Sprite& sprite = *renderer->GetSprite();
    const float ppu = sprite.PixelsPerUnit();
    if (ppu <= 0.0f || sprite.Rect().Width <= 0.0f || sprite.Rect().Height <= 0.0f) return;
    const engine::Vector2 half = camera->HalfExtents();
    // The larger ratio covers both axes: half extents of 5 by 3 over a sprite of 5 by 4 units give
    // max(2, 1.5) = 2, times 1.06 for the margins = 2.12.
    const float scale = (1.0f + 2.0f * MARGIN) *
                        std::max(2.0f * half.x / (sprite.Rect().Width / ppu), 2.0f * half.y / (sprite.Rect().Height / ppu));
    const engine::Vector3 at = camera->Owner().Transform().Position();
    // Behind the board (the camera looks along +z from in front of it).
    Transform().SetPosition({at.x, at.y, 0.0f});
    Transform().SetLocalScale({scale, scale, 1.0f});
}
