/*
 * Simulates 2D particles and turns them into quads for drawing. Play emits a first burst and may
 * start timed emission; Update then passes the frame time to Simulate, which emits what is due,
 * moves the particles and removes the expired ones. AppendWorldQuads only reads the result.
 * Particles keep world positions, with the scale applied at emission, so moving the object later
 * affects only where new ones appear.
 */
#include "engine/particles/ParticleEffect.h"

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }

} // namespace

void ParticleEffect::Awake()
{
    if (RenderSystem* rs = GetEngine().Service<RenderSystem>()) rs->Register(*this);
}

void ParticleEffect::OnDestroy()
{
    if (RenderSystem* rs = GetEngine().Service<RenderSystem>()) rs->Unregister(*this);
}

void ParticleEffect::Update()
{
    Simulate(_settings.UnscaledTime ? Time().UnscaledDeltaTime() : Time().DeltaTime());
}

bool ParticleEffect::IsDrawVisible() const { return IsActiveAndEnabled() && !_particles.empty(); }

// Takes the ends in either order: {5, 2} draws from 2 up to 5. Equal ends return that value
// without using up a random number.
float ParticleEffect::Pick(Vector2 range)
{
    const float lo = Finite(std::min(range.x, range.y));
    const float hi = Finite(std::max(range.x, range.y));
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(_random);
}

// Only the x scale of the object counts, so uneven scaling does not stretch the effect: a
// ScaleFactor of 2 on an x scale of 1.5 gives 3.
float ParticleEffect::EffectScale() const
{
    return Finite(_settings.ScaleFactor, 1.0f) * Finite(Owner().Transform().LossyScale().x, 1.0f);
}

// Particles already alive stay. The burst comes out even when a zero rate or duration leaves timed
// emission off, and it is not counted in `_emitted`.
void ParticleEffect::Play()
{
    _playing = _settings.EmissionRate > 0.0f && _settings.Duration > 0.0f;
    _playTime = 0.0f;
    _emitted = 0;
    Emit(_settings.Count);
}

void ParticleEffect::Stop(bool clear)
{
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleEffect::Emit(int count)
{
    if (count <= 0) return;
    // The inner min keeps the unsigned subtraction from wrapping; at the limit the room is 0 and
    // nothing is added.
    const std::size_t room = MAX_PARTICLES - std::min(MAX_PARTICLES, _particles.size());
    const std::size_t n = std::min(room, std::size_t(count));
    const float scale = EffectScale();
    const Vector3 origin = Owner().Transform().Position();
    const float spread = std::clamp(Finite(_settings.SpreadDegrees), 0.0f, 360.0f);
    for (std::size_t i = 0; i < n; ++i) {
        Particle p;
        // A direction of 90 with a spread of 30 gives angles from 75 to 105 degrees.
        const float angle = (Finite(_settings.DirectionDegrees) + Pick({-spread / 2, spread / 2})) * DEG_TO_RAD;
        const float speed = Pick(_settings.Speed) * scale;
        p.Velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The radius is drawn evenly rather than by area, so particles start more densely near the
        // centre.
        const float radius = Pick({0.0f, std::max(0.0f, Finite(_settings.EmitRadius))}) * scale;
        const float at = Pick({0.0f, 360.0f}) * DEG_TO_RAD;
        p.Position = {origin.x + std::cos(at) * radius, origin.y + std::sin(at) * radius};
        p.Rotation = Pick({0.0f, 360.0f});
        p.Spin = Pick(_settings.Spin);
        p.Size = std::max(0.0f, Pick(_settings.StartSize) * scale);
        // Kept above zero because AppendWorldQuads divides the age by it.
        p.Lifetime = std::max(1e-3f, Pick(_settings.Lifetime));
        _particles.push_back(p);
    }
}

void ParticleEffect::Simulate(float seconds)
{
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    if (_playing) {
        // Counted from the start of play, so rounding never loses a particle over many frames.
        _playTime = std::min(_playTime + seconds, _settings.Duration);
        // The total due so far, not this frame's share. At 30 per second with steps of 0.05 s, the
        // first gives 1.5 and emits 1, the second gives 3 and emits 2 more. The small addition
        // lets a product rounded to 2.9999 count as 3.
        const double due = std::floor(double(_playTime) * double(_settings.EmissionRate) + 1e-3);
        // Capped while still a double, since converting a value beyond the range of int is
        // undefined.
        const int now = int(std::min(due - double(_emitted), double(MAX_PARTICLES)));
        _emitted += std::uint64_t(std::max(now, 0));
        Emit(now);
        if (_playTime >= _settings.Duration) _playing = false;
    }
    const float scale = EffectScale();
    const Vector2 gravity = Vector2{Finite(_settings.Gravity.x), Finite(_settings.Gravity.y)} * scale;
    // The share of velocity left after drag: a drag of 2 over 0.1 s keeps 0.8. The clamp stops a
    // long step from reversing the motion.
    const float keep = std::clamp(1.0f - Finite(_settings.Drag) * seconds, 0.0f, 1.0f);
    // Particles emitted just above take the full step too, so one whose lifetime is no longer than
    // the step is removed before it can be drawn.
    for (Particle& p : _particles) {
        p.Age += seconds;
        // Velocity changes before position, so this step's gravity and drag already count in the
        // move below.
        p.Velocity = (p.Velocity + gravity * seconds) * keep;
        p.Position += p.Velocity * seconds;
        p.Rotation += p.Spin * seconds;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}

void ParticleEffect::AppendWorldQuads(DrawList& list) const
{
    // Static, so the address given to the quads stays valid after this call returns.
    static const Material defaultMaterial(shaders::SPRITE);
    const Material* material = _material ? _material.get() : &defaultMaterial;
    const Texture* texture = _sprite ? _sprite->GetTexture().get() : nullptr;
    const SpriteUv uv = _sprite ? _sprite->Uv() : SpriteUv{};
    // Height over width: a 64 by 32 sprite gives 0.5. With no sprite, or one of zero width, the
    // quad is square and nothing is divided by zero.
    const float aspect = _sprite && _sprite->Rect().Width > 0.0f ? _sprite->Rect().Height / _sprite->Rect().Width : 1.0f;
    const std::string* source = _sprite ? &_sprite->Name() : &Owner().Name();
    for (const Particle& p : _particles) {
        const float life = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
        const float size = p.Size * std::max(0.0f, _settings.SizeOverLife.Evaluate(life));
        // Written as a negation so that a NaN size is skipped along with zero.
        if (!(size > 0.0f)) continue;
        const Vector2 half{size * 0.5f, size * aspect * 0.5f};
        // Corners around the particle's centre, counter-clockwise from the lower left; the loop
        // below rotates each one and then adds the position.
        const Vector2 local[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
        const float c = std::cos(p.Rotation * DEG_TO_RAD);
        const float s = std::sin(p.Rotation * DEG_TO_RAD);
        DrawQuad q;
        q.Space = DrawSpace::World;
        q.Mat = material;
        q.MainTexture = texture;
        for (int i = 0; i < 4; ++i) {
            q.Corners[std::size_t(i)] = {p.Position.x + local[i].x * c - local[i].y * s,
                                         p.Position.y + local[i].x * s + local[i].y * c};
        }
        q.Uv = uv;
        q.Tint = Color::Lerp(_settings.StartColor, _settings.EndColor, life) * _tint;
        q.SortingOrder = _sortingOrder;
        q.Source = source;
        list.Quads.push_back(q);
    }
}

} // namespace engine
