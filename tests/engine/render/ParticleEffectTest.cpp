// The particle effect: emission, motion and ageing, scaling, and its quads among the sprites.
#include "engine/particles/ParticleEffect.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include "support/World.h"

#include <gtest/gtest.h>

namespace {

using engine::ParticleEffect;
using engine::Vector2;
using engine::Vector3;

// Puts effects into a test world and reads their particles directly. Most tests move time by hand
// with Simulate, so the step sizes are exact; the last one goes through the world's clock instead.
class ParticleEffectTest : public ::testing::Test {
protected:
    ParticleEffectTest() : _render(_world.Engine()) {}

    // Creates an object at the given position with an effect on it and returns the effect, not yet
    // playing. Settings are changed through the reference before Play.
    ParticleEffect& AddEffect(Vector3 at = {})
    {
        auto& object = _world.CreateObject("Sparkles");
        object.Transform().SetPosition(at);
        auto& effect = object.AddComponent<ParticleEffect>();
        engine::ImageData image;
        image.Width = 8;
        image.Height = 4;
        // Four bytes for each of the 8 by 4 pixels. The 2:1 shape matters to the drawing test,
        // which expects quads half as high as they are wide.
        image.Pixels.assign(8 * 4 * 4, 255);
        effect.SetSprite(engine::Sprite::WholeTexture("sparkle", std::make_shared<engine::Texture>("sparkle", image)));
        return effect;
    }

    // Declared before _render, which is built from its engine and must be destroyed first.
    test::World _world;
    engine::RenderSystem _render;
};

TEST_F(ParticleEffectTest, BurstLivesItsLifetimeThenIsGone)
{
    auto& effect = AddEffect();
    auto& s = effect.Settings();
    s.Count = 12;
    // Equal ends leave the random range a single value, so the moment of death is known: alive at
    // 0.49 s, gone at 0.51 s.
    s.Lifetime = {0.5f, 0.5f};
    effect.Play();
    EXPECT_EQ(effect.Particles().size(), 12u);
    EXPECT_FALSE(effect.IsPlaying()) << "a burst alone has nothing more to emit";
    EXPECT_TRUE(effect.IsAlive());
    effect.Simulate(0.49f);
    EXPECT_EQ(effect.Particles().size(), 12u);
    effect.Simulate(0.02f);
    EXPECT_TRUE(effect.Particles().empty());
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticleEffectTest, RateEmitsOverTheDurationUntilStopped)
{
    auto& effect = AddEffect();
    auto& s = effect.Settings();
    s.Count = 3;
    s.EmissionRate = 100.0f;
    s.Duration = 0.5f;
    s.Lifetime = {10.0f, 10.0f};
    effect.Play();
    // Sixty steps make one second, twice the duration, so emission has ended by itself. The burst
    // gives 3 and the rate 100 * 0.5 = 50. With a lifetime of 10 s none has died, so the count
    // equals the number emitted.
    for (int i = 0; i < 60; ++i) effect.Simulate(1.0f / 60.0f);
    EXPECT_EQ(effect.Particles().size(), 3u + 50u);
    EXPECT_FALSE(effect.IsPlaying());

    effect.Play();
    effect.Simulate(0.1f);
    effect.Stop();
    // By the later comparison 0.1 + 0.3 = 0.4 s have passed since Play, still within the duration
    // of 0.5 s. Only Stop can therefore account for a count that no longer grows.
    const std::size_t afterStop = effect.Particles().size();
    effect.Simulate(0.3f);
    EXPECT_EQ(effect.Particles().size(), afterStop) << "stopping ends emission, particles live on";
    effect.Stop(true);
    EXPECT_TRUE(effect.Particles().empty());

    // Emit works on a stopped effect too. The list was just cleared, so asking for 500 too many
    // must fill it exactly to the limit.
    effect.Emit(int(ParticleEffect::MAX_PARTICLES) + 500);
    EXPECT_EQ(effect.Particles().size(), ParticleEffect::MAX_PARTICLES);
}

TEST_F(ParticleEffectTest, MotionFollowsSpeedGravityAndScale)
{
    struct Case {
        const char* name;
        float scaleFactor;
        float objectScale;
    };
    for (const Case c : {Case{"plain", 1.0f, 1.0f}, Case{"scale factor", 0.5f, 1.0f}, Case{"object scale", 1.0f, 0.7f}}) {
        auto& effect = AddEffect({1.0f, 2.0f, -10.0f});
        // The scale is set before Play because the particle's size is checked straight after the
        // burst, before any step.
        effect.Owner().Transform().SetLocalScale({c.objectScale, c.objectScale, c.objectScale});
        auto& s = effect.Settings();
        s.Count = 1;
        s.Speed = {2.0f, 2.0f};
        s.DirectionDegrees = 0.0f;
        s.SpreadDegrees = 0.0f;
        s.StartSize = {0.4f, 0.4f};
        s.Gravity = {0.0f, -4.0f};
        s.Spin = {90.0f, 90.0f};
        s.Lifetime = {5.0f, 5.0f};
        s.ScaleFactor = c.scaleFactor;
        effect.Play();
        // Both scales multiply into sizes, speeds and gravity alike. For the scale factor case k
        // is 0.5, so the size is 0.2 and the speed 1. Rotation does not depend on k.
        const float k = c.scaleFactor * c.objectScale;
        const auto& p = effect.Particles().at(0);
        EXPECT_NEAR(p.Size, 0.4f * k, 1e-5f) << c.name;
        // Only the change of rotation is checked, 90 degrees a second for half a second, so the
        // starting angle may be anything.
        const float startRotation = p.Rotation;
        effect.Simulate(0.5f);
        const auto& q = effect.Particles().at(0);
        EXPECT_NEAR(q.Position.x, 1.0f + 2.0f * k * 0.5f, 1e-4f) << c.name;
        EXPECT_NEAR(q.Velocity.y, -4.0f * k * 0.5f, 1e-4f) << c.name;
        // Gravity changes the velocity first and the new velocity then moves the particle. In the
        // plain case the velocity becomes -2 and the height 2 - 2 * 0.5 = 1, where the exact
        // parabola would give 1.5. Moving before accelerating, or splitting the step, would change
        // this result.
        EXPECT_NEAR(q.Position.y, 2.0f - 4.0f * k * 0.5f * 0.5f, 1e-4f) << c.name;
        EXPECT_NEAR(q.Rotation - startRotation, 45.0f, 1e-3f) << c.name;
    }
}

TEST_F(ParticleEffectTest, SameSeedSameBurst)
{
    auto& a = AddEffect();
    auto& b = AddEffect();
    // The seed is set before Play, because the burst draws its random values there.
    a.SetSeed(7);
    b.SetSeed(7);
    a.Play();
    b.Play();
    ASSERT_EQ(a.Particles().size(), b.Particles().size());
    for (std::size_t i = 0; i < a.Particles().size(); ++i) {
        EXPECT_EQ(a.Particles()[i].Velocity, b.Particles()[i].Velocity);
        EXPECT_EQ(a.Particles()[i].Lifetime, b.Particles()[i].Lifetime);
    }
}

TEST_F(ParticleEffectTest, DrawsAmongSpritesBySortingOrderWithColourAndSizeOverLife)
{
    // Adds a sprite whose texture carries the object's name, which the quads report as their
    // source.
    auto sprite = [&](const char* name, int order) {
        auto& object = _world.CreateObject(name);
        auto& r = object.AddComponent<engine::SpriteRenderer>();
        engine::ImageData image;
        image.Width = image.Height = 2;
        image.Pixels.assign(16, 255);
        r.SetSprite(engine::Sprite::WholeTexture(name, std::make_shared<engine::Texture>(name, image)));
        r.SetSortingOrder(order);
        return &r;
    };
    // The objects are created in another order than they are drawn in. Sorting orders 5, 10, 20
    // and 10 put the effect between "below" and "above", and the tie at 10 goes to the one created
    // first.
    sprite("below", 5);
    auto& effect = AddEffect();
    sprite("above", 20);
    sprite("same order, created later", 10);
    effect.SetSortingOrder(10);
    auto& s = effect.Settings();
    s.Count = 2;
    s.Lifetime = {1.0f, 1.0f};
    s.StartSize = {1.0f, 1.0f};
    s.Speed = {0.0f, 0.0f};
    s.Gravity = {0.0f, 0.0f};
    s.Spin = {0.0f, 0.0f};
    s.StartColor = {1.0f, 0.0f, 0.0f, 1.0f};
    s.EndColor = {0.0f, 0.0f, 1.0f, 0.0f};
    effect.SetColor({1.0f, 1.0f, 1.0f, 0.5f});
    effect.Play();
    // Half of the 1 s lifetime: red falls from 1 to 0.5, blue rises from 0 to 0.5, and alpha falls
    // to 0.5 before the renderer's own 0.5 makes it 0.25.
    effect.Simulate(0.5f);

    const auto& list = _render.BuildFrame();
    std::vector<std::string> order;
    for (const auto& q : list.Quads) order.push_back(q.Source ? *q.Source : "?");
    EXPECT_EQ(order, (std::vector<std::string>{"below", "sparkle", "sparkle", "same order, created later", "above"}));
    // Index 0 is the sprite below, so this is the first particle.
    const auto& q = list.Quads[1];
    EXPECT_EQ(q.Space, engine::DrawSpace::World);
    EXPECT_EQ(q.SortingOrder, 10);
    EXPECT_NEAR(q.Tint.r, 0.5f, 1e-5f);
    EXPECT_NEAR(q.Tint.b, 0.5f, 1e-5f);
    EXPECT_NEAR(q.Tint.a, 0.25f, 1e-5f) << "half-faded colour times the renderer's half alpha";
    // Half way through its life the default size curve has halved it; the sprite is 2:1.
    const float width = std::hypot(q.Corners[1].x - q.Corners[0].x, q.Corners[1].y - q.Corners[0].y);
    // Corner 0 to 1 runs along the width and corner 0 to 3 along the height. Lengths are measured
    // rather than coordinates, so the particle's rotation does not matter.
    const float height = std::hypot(q.Corners[3].x - q.Corners[0].x, q.Corners[3].y - q.Corners[0].y);
    EXPECT_NEAR(width, 0.5f, 1e-4f);
    EXPECT_NEAR(height, 0.25f, 1e-4f);

    effect.Owner().SetActive(false);
    EXPECT_EQ(_render.BuildFrame().Quads.size(), 3u) << "a hidden effect draws nothing";
    effect.Owner().SetActive(true);
    // Three sprite renderers are also in the world, yet the count is 1: it covers the effect and
    // not the sprites. Destroying the owner must take the effect out again.
    EXPECT_EQ(_render.DrawableCount(), 1u);
    _world.Engine().DestroyImmediate(effect.Owner());
    EXPECT_EQ(_render.DrawableCount(), 0u);
    EXPECT_EQ(_render.BuildFrame().Quads.size(), 3u);
}

TEST_F(ParticleEffectTest, UpdateAdvancesOnGameOrRealTime)
{
    auto& effect = AddEffect();
    effect.Settings().Lifetime = {0.2f, 0.2f};
    effect.Settings().UnscaledTime = true;
    effect.Play();
    _world.Clock().SetTimeScale(0.0f);
    // 0.3 s is longer than the lifetime of 0.2 s, so particles that age at all are gone
    // afterwards.
    _world.Advance(0.3);
    EXPECT_TRUE(effect.Particles().empty()) << "real time runs while the game is paused";

    effect.Settings().UnscaledTime = false;
    effect.Play();
    // The time scale is still zero, so an effect on game time does not age here. The same advance
    // at scale 1 then ends it.
    _world.Advance(0.3);
    EXPECT_FALSE(effect.Particles().empty());
    _world.Clock().SetTimeScale(1.0f);
    _world.Advance(0.3);
    EXPECT_TRUE(effect.Particles().empty());
}

} // namespace
