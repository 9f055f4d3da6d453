#pragma once

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/tween/AnimationCurve.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace engine {

class Material;

// How an effect emits and moves its particles. Ranges are (min, max) pairs, picked uniformly
// per particle. Sizes, speeds, the emission radius and gravity are in world units and are all
// multiplied by ScaleFactor and by the object's scale (its x axis), so scaling the object
// scales the whole effect.
struct ParticleSettings {
    int Count = 24;               // particles emitted at once by Play()
    float EmissionRate = 0.0f;    // further particles per second while playing
    float Duration = 0.0f;        // seconds of that emission after Play()
    Vector2 Speed{1.5f, 3.5f};
    Vector2 Lifetime{0.5f, 0.9f}; // seconds
    float DirectionDegrees = 90.0f; // centre of the emission cone (0 = right, 90 = up)
    float SpreadDegrees = 360.0f;   // full width of the cone
    float EmitRadius = 0.0f;        // particles start within this distance of the object
    Vector2 StartSize{0.2f, 0.35f}; // the sprite's width in world units
    // Size multiplier over the particle's life (time 0..1).
    AnimationCurve SizeOverLife = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    // Colour over life: from the start to the end colour, multiplied with the renderer tint.
    Color StartColor = Color::White();
    Color EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    Vector2 Gravity{0.0f, -4.0f};   // world units per second squared
    float Drag = 0.0f;              // fraction of speed lost per second
    Vector2 Spin{-180.0f, 180.0f};  // degrees per second
    float ScaleFactor = 1.0f;
    bool UnscaledTime = false;      // advance on real time instead of game time
};

// A small CPU particle effect: a burst of stars or sparkles. Play() emits a burst (and keeps
// emitting at the rate for the duration), Emit(n) adds particles now, Stop() ends emission.
// Particles live in world space from the point where they were emitted, so moving the object
// afterwards leaves them be. Drawn among the sprites by its sorting order, each particle a
// quad of the sprite with the material (the sprite shader when none is set).
class ParticleEffect : public Component, public WorldDrawable {
public:
    struct Particle {
        Vector2 Position;
        Vector2 Velocity;
        float Rotation = 0.0f;
        float Spin = 0.0f;
        float Size = 0.0f;
        float Age = 0.0f;
        float Lifetime = 1.0f;
    };

    ParticleSettings& Settings() { return _settings; }
    const ParticleSettings& Settings() const { return _settings; }
    void SetSettings(ParticleSettings settings) { _settings = std::move(settings); }

    const std::optional<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::optional<Sprite> sprite) { _sprite = std::move(sprite); }
    const std::shared_ptr<Material>& SharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
    Color GetColor() const { return _tint; }
    void SetColor(const Color& tint) { _tint = tint; }
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    void Play();
    void Emit(int count);
    // Ends emission; with clear, the live particles vanish too.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }

    bool IsPlaying() const { return _playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    const std::vector<Particle>& Particles() const { return _particles; }
    // Restarts the effect's own random sequence (effects never draw on the game's).
    void SetSeed(std::uint32_t seed) { _random.seed(seed); }

    // Advances the particles by a time step (Update calls it with the frame's delta).
    void Simulate(float seconds);

    // WorldDrawable
    int DrawSortingOrder() const override { return _sortingOrder; }
    bool IsDrawVisible() const override;
    void AppendWorldQuads(DrawList& list) const override;

    // Particles above this many are not emitted (a runaway rate cannot eat the frame).
    static constexpr std::size_t MAX_PARTICLES = 2000;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    float Pick(Vector2 range);
    float EffectScale() const;

    ParticleSettings _settings;
    std::optional<Sprite> _sprite;
    std::shared_ptr<Material> _material;
    Color _tint = Color::White();
    int _sortingOrder = 0;
    std::vector<Particle> _particles;
    bool _playing = false;
    float _playTime = 0.0f;
    std::uint64_t _emitted = 0; // emitted by the rate since Play()
    std::mt19937 _random{0x5eed};
};

} // namespace engine
