#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleEffect;
}

// The short burst that marks a snapped piece: the particle effect among this component's
// children, drawn above every piece and scaled down for the punches with fewer, larger pieces.
class GameParticleSystem : public engine::Component {
public:
    // Sizes the effect for a punch of that many pieces and places it at the world position (drawn
    // at z -10).
    void SetPosition(engine::Vector3 position, int numberOfPieces);
    // Plays the effect once.
    void Fire();

    // The effect's scale for a punch of that many pieces.
    static float ScaleForPieces(int numberOfPieces);

    engine::ParticleEffect* Effect() const { return _particleSystem.Get(); }

    static constexpr int SORTING_ORDER = 20000;
    static constexpr float EFFECT_Z = -10.0f;

protected:
    void Awake() override;

private:
    // The sparkle burst made when the scene gives the component no effect of its own.
    engine::ParticleEffect& CreateDefaultEffect();

    engine::Ref<engine::ParticleEffect> _particleSystem;
};
