#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleEffect;
}
class PuzzlePiece;

// The short sparkle bursts of play: the snap of a piece (as wide as a few pieces, so larger
// pieces get a larger burst) and the won game's big star. One particle effect among this
// component's children, drawn above every piece; each burst is sized by scaling this object.
class GameParticleSystem : public engine::Component {
public:
    // A burst at the world position (drawn at z -10) about `size` world units across.
    void Burst(engine::Vector3 position, float size);
    // The burst of a snap where the piece lies, SNAP_BURST_SHARE times the piece's larger side.
    void FireForPiece(const PuzzlePiece& piece);

    engine::ParticleEffect* Effect() const { return _particleSystem.Get(); }

    static constexpr int SORTING_ORDER = 20000;
    static constexpr float EFFECT_Z = -10.0f;
    // World units across the default burst at scale 1: its particles' reach each way.
    static constexpr float BURST_SPREAD = 4.0f;
    static constexpr float SNAP_BURST_SHARE = 1.8f;

protected:
    void Awake() override;

private:
    // The sparkle burst made when the scene gives the component no effect of its own.
    engine::ParticleEffect& CreateDefaultEffect();

    engine::Ref<engine::ParticleEffect> _particleSystem;
};
