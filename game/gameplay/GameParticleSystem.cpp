#include "game/gameplay/GameParticleSystem.h"

#include "game/board/Punch.h"

#include "engine/scene/SceneObject.h"

#if __has_include("engine/particles/ParticleSystem.h")
#include "engine/particles/ParticleSystem.h"
#define LURV_GAMEPLAY_PARTICLES 1
#endif

float GameParticleSystem::ScaleForPieces(int numberOfPieces)
{
    switch (numberOfPieces) {
    case 6: return 0.5f;
    case 12: return 0.7f;
    case 20: return 0.8f;
    default: return 1.0f;
    }
}

void GameParticleSystem::Awake()
{
#ifdef LURV_GAMEPLAY_PARTICLES
    if (engine::ParticleSystem* effect = GetComponentInChildren<engine::ParticleSystem>(true)) {
        _particleSystem = effect;
        effect->SetSortingOrder(SORTING_ORDER);
    }
#endif
}

void GameParticleSystem::SetPosition(engine::Vector3 position)
{
    const float scale = ScaleForPieces(Punch::NumberOfPieces());
    Transform().SetLocalScale({scale, scale, scale});
#ifdef LURV_GAMEPLAY_PARTICLES
    if (engine::ParticleSystem* effect = _particleSystem.Get()) {
        effect->Transform().SetPosition({position.x, position.y, EFFECT_Z});
        return;
    }
#endif
    Transform().SetPosition({position.x, position.y, EFFECT_Z});
}

void GameParticleSystem::Fire()
{
#ifdef LURV_GAMEPLAY_PARTICLES
    if (engine::ParticleSystem* effect = _particleSystem.Get()) effect->Play();
#endif
}
