/*
 * Finds or builds one sparkle effect when the component wakes and replays it for every burst, so
 * Awake must run before a burst can show. A snap becomes a plain burst whose size follows the
 * piece; the size goes into this object's scale, the place into the effect's own position.
 */
#include "game/gameplay/GameParticleSystem.h"

#include "game/board/PictureFrame.h"
#include "game/board/PuzzlePiece.h"
#include "game/core/BackgroundSprites.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

void GameParticleSystem::Awake()
{
    engine::ParticleEffect* effect = GetComponentInChildren<engine::ParticleEffect>(true);
    if (!effect) effect = &CreateDefaultEffect();
    _particleSystem = effect;
    // Above every piece, held ones included.
    effect->SetSortingOrder(SORTING_ORDER);
}

engine::ParticleEffect& GameParticleSystem::CreateDefaultEffect()
{
    engine::SceneObject& object = Owner().GetScene().CreateObject("SnapSparkles", &Owner());
    auto& effect = object.AddComponent<engine::ParticleEffect>();
    engine::ParticleSettings settings;
    settings.Count = 40;
    settings.Speed = {2.0f, 4.5f};
    settings.Lifetime = {0.45f, 0.85f};
    settings.StartSize = {0.35f, 0.7f};
    settings.StartColor = {1.0f, 0.92f, 0.45f, 1.0f};
    settings.EndColor = {1.0f, 0.6f, 0.85f, 0.0f};
    settings.Gravity = {0.0f, -3.0f};
    settings.Drag = 1.5f;
    effect.SetSettings(settings);
    std::optional<engine::Sprite> sprite = BackgroundSprites::Load("UI/particle_star");
    if (!sprite) engine::Log::Warning("GameParticleSystem: missing sprite UI/particle_star; the burst draws plain squares");
    effect.SetSprite(std::move(sprite));
    return effect;
}

void GameParticleSystem::Burst(engine::Vector3 position, float size)
{
    // The default burst spans 4 units at scale 1, so a size of 6 gives a scale of 1.5.
    const float scale = size / BURST_SPREAD;
    Transform().SetLocalScale({scale, scale, scale});
    engine::ParticleEffect* effect = _particleSystem.Get();
    if (!effect) return;
    // Set after the scaling, since scaling a parent also moves a child that stands off its origin.
    effect->Transform().SetPosition({position.x, position.y, EFFECT_Z});
    effect->Play();
}

void GameParticleSystem::FireForPiece(const PuzzlePiece& piece)
{
    const engine::Vector2 half = PictureFrame::PieceHalfSize(piece);
    // A piece with half sizes 1.0 and 0.75 gives 1.8 * 2 * 1.0 = 3.6 units across.
    Burst(piece.Owner().Transform().Position(), SNAP_BURST_SHARE * 2.0f * std::max(half.x, half.y));
}
