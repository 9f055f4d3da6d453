// The mixer and audio sources on the headless engine: what reaches the output, playing time kept
// by the device or, without one, by the frames, and the record of starts.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/Mixer.h"

#include "MixerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Mixer;

constexpr int RATE = Mixer::SAMPLE_RATE;
// Clips hold 16-bit samples: a level comes back within one step.
constexpr float STEP = AudioClip::SAMPLE_SCALE;

// A mono clip of one constant level, `seconds` long.
std::shared_ptr<AudioClip> Level(const char* name, float level, double seconds)
{
    return AudioClip::FromSamples(name, 1, RATE, std::vector<float>(std::size_t(seconds * RATE), level), RATE);
}

using MixerTest = test::MixerFixture;

TEST_F(MixerTest, VoicesAreSummedAtTheirVolumeUntilTheClipEnds)
{
    MakeMixer();
    ASSERT_TRUE(_mixer->DeviceOpen());
    auto& a = Source("A");
    a.SetClip(Level("a", 0.5f, 0.01));  // 480 frames
    a.SetVolume(0.5f);
    auto& b = Source("B");
    b.SetClip(Level("b", 0.25f, 0.005)); // 240 frames
    a.Play();
    b.Play();
    const auto out = Pump(600);
    EXPECT_FLOAT_EQ(out[0], 0.5f);       // 0.25 + 0.25, both channels
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 300], 0.25f); // b has ended
    EXPECT_FLOAT_EQ(out[2 * 500], 0.0f);  // so has a
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FALSE(b.IsPlaying());
}

TEST_F(MixerTest, LoudVoicesTogetherAreLimitedBelowFullScaleNotWrapped)
{
    MakeMixer();
    for (const char* name : {"A", "B", "C"}) {
        auto& s = Source(name);
        s.SetClip(Level(name, 0.6f, 0.01));
        s.Play();
    }
    const auto out = Pump(10);
    EXPECT_GT(out[0], engine::Limiter::KNEE);
    EXPECT_LE(out[0], engine::Limiter::CEILING);
}

TEST_F(MixerTest, PitchLoopAndMuteChangeTimeAsExpected)
{
    MakeMixer();
    auto& fast = Source("Fast");
    fast.SetClip(Level("fast", 0.1f, 0.01));
    fast.SetPitch(2.0f);
    auto& looped = Source("Loop");
    looped.SetClip(Level("loop", 0.1f, 0.01));
    looped.SetLoop(true);
    auto& muted = Source("Muted");
    muted.SetClip(Level("muted", 0.1f, 0.01));
    muted.SetMute(true);
    for (AudioSource* s : {&fast, &looped, &muted}) s->Play();

    Pump(300);
    EXPECT_FALSE(fast.IsPlaying()) << "twice the pitch ends in half the time";
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_TRUE(muted.IsPlaying()) << "a muted source plays on silently";
    EXPECT_NEAR(muted.Time(), 300.0f / RATE, 1e-6f);
    // Unmuting is heard from where the silent playback got to, not from the start.
    muted.SetMute(false);
    const auto out = Pump(200);
    EXPECT_NEAR(out[0], 0.2f, STEP);          // looped + muted
    EXPECT_NEAR(out[2 * 190], 0.1f, STEP);    // muted ended at 480
    Pump(400);
    EXPECT_TRUE(looped.IsPlaying());
    EXPECT_NEAR(looped.Time(), std::fmod(900.0f, 480.0f) / RATE, 1e-6f);
    looped.Stop();
    EXPECT_FALSE(looped.IsPlaying());
}

TEST_F(MixerTest, DelayedPlayWaitsInSilenceButCountsAsPlaying)
{
    MakeMixer();
    auto& s = Source();
    s.SetClip(Level("late", 0.3f, 0.01));
    s.PlayDelayed(0.5f);
    EXPECT_TRUE(s.IsPlaying());
    auto out = Pump(RATE / 2 - 1);
    EXPECT_FLOAT_EQ(out.back(), 0.0f);
    out = Pump(2);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[2], 0.3f, STEP);
    // A delay of zero or less, or not a number, is an immediate start.
    for (float delay : {0.0f, -1.0f, std::nanf("")}) {
        s.PlayDelayed(delay);
        EXPECT_NEAR(Pump(1)[0], 0.3f, STEP) << delay;
    }
}

TEST_F(MixerTest, WithoutADeviceFramesKeepThePlayingTime)
{
    MakeMixer(false);
    EXPECT_FALSE(_mixer->DeviceOpen());
    EXPECT_TRUE(_world.LogContains(engine::LogLevel::Warning, "Mixer: no sound device"));
    auto& s = Source();
    s.SetClip(Level("quarter", 0.3f, 0.25));
    s.Play();
    _world.Step(14); // 0.233 s
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 14.0f / 60.0f, 1e-4f);
    _world.Step(2); // 0.267 s
    EXPECT_FALSE(s.IsPlaying());
    // Frames of 1/60 s keep exact time over a long run (no rounding drift).
    s.SetLoop(true);
    s.Play();
    _world.Step(600);
    EXPECT_NEAR(s.Time(), 0.0f, 1e-4f);
}

TEST_F(MixerTest, EveryStartIsRecordedWithItsGameTime)
{
    MakeMixer();
    auto& s = _world.CreateObject("AudioSource_3").AddComponent<AudioSource>();
    s.SetPlayOnAwake(false);
    s.SetClip(Level("kids_snap", 0.1f, 0.1));
    s.SetPitch(1.5f);
    _world.Step(30);
    s.PlayDelayed(0.25f);
    ASSERT_EQ(_mixer->PlayLog().size(), 1u);
    const Mixer::PlayRecord& r = _mixer->PlayLog().back();
    EXPECT_EQ(r.Clip, "kids_snap");
    EXPECT_EQ(r.Source, "AudioSource_3");
    EXPECT_NEAR(r.GameTime, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(r.Delay, 0.25);
    EXPECT_FLOAT_EQ(r.Pitch, 1.5f);
    EXPECT_EQ(_mixer->TotalStarts(), 1u);
}

TEST_F(MixerTest, SourceRulesForClipsEnablingAndDestruction)
{
    MakeMixer();
    auto& s = Source("Rules");
    s.Play();
    EXPECT_TRUE(_world.LogContains(engine::LogLevel::Warning, "AudioSource: Rules has no clip to play"));

    s.SetClip(Level("first", 0.1f, 1.0));
    s.Play();
    s.SetClip(Level("second", 0.1f, 1.0));
    EXPECT_FALSE(s.IsPlaying()) << "a new clip stops the old one";

    s.Play();
    s.Owner().SetActive(false);
    EXPECT_FALSE(s.IsPlaying()) << "hiding the object stops its sound";
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(_world.LogContains(engine::LogLevel::Warning, "AudioSource: Rules is disabled and cannot play"));
    s.Owner().SetActive(true);

    // Out-of-range settings are kept in range, so the mixer never walks outside a clip.
    s.SetVolume(7.0f);
    s.SetPitch(-2.0f);
    EXPECT_FLOAT_EQ(s.Volume(), 1.0f);
    EXPECT_FLOAT_EQ(s.Pitch(), AudioSource::MIN_PITCH);
    s.SetPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(s.Pitch(), 1.0f);

    s.Play();
    EXPECT_EQ(_mixer->PlayingCount(), 1);
    engine::Destroy(s.Owner());
    _world.Step();
    EXPECT_EQ(_mixer->PlayingCount(), 0) << "a destroyed source's voice is freed";
}

TEST_F(MixerTest, PlayOnAwakeStartsWhenTheSourceComesAliveWithAClip)
{
    MakeMixer();
    // Made at run time, the source has no clip when it comes alive: it waits to be asked.
    auto& late = _world.CreateObject("Late").AddComponent<AudioSource>();
    late.SetClip(Level("late", 0.1f, 1.0));
    _world.Step();
    EXPECT_FALSE(late.IsPlaying());
    // One given its clip while hidden starts as it is shown, and again each time.
    auto& object = _world.CreateObject("Auto");
    object.SetActive(false);
    auto& s = object.AddComponent<AudioSource>();
    s.SetClip(Level("auto", 0.1f, 1.0));
    EXPECT_FALSE(s.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    object.SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    s.SetPlayOnAwake(false);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_FALSE(s.IsPlaying());
}

TEST(MixerlessTest, ASourceWithoutAMixerStaysSilentWithOneWarning)
{
    test::World world{test::World::NO_SERVICES};
    auto& s = world.CreateObject("Lonely").AddComponent<AudioSource>();
    s.SetClip(Level("lonely", 0.1f, 1.0));
    s.Play();
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u);
}

} // namespace
