// The master limiter: the game's own loudest sounds together never reach full scale, a single
// sound passes sample for sample, and the gain holds steady through an overload and recovers after.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/Mixer.h"

#include "MixerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Limiter;
using engine::Mixer;

constexpr int RATE = Mixer::SAMPLE_RATE;

float Peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

float Rms(const AudioClip& clip)
{
    double sum = 0.0;
    for (float s : clip.Samples()) sum += double(s) * s;
    return clip.Samples().empty() ? 0.0f : float(std::sqrt(sum / double(clip.Samples().size())));
}

// A mono sine of `amplitude`, `seconds` long.
std::shared_ptr<AudioClip> Sine(const char* name, float amplitude, double hz, double seconds)
{
    std::vector<float> samples(std::size_t(seconds * RATE));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / RATE));
    return AudioClip::FromSamples(name, 1, RATE, std::move(samples), RATE);
}

class LimiterTest : public test::MixerFixture {
protected:
    void SetUp() override { MakeMixer(); }
};

TEST_F(LimiterTest, TheLoudestEffectsOverTheLoudestMusicNeverReachFullScale)
{
    std::shared_ptr<AudioClip> music, effect;
    std::vector<std::shared_ptr<AudioClip>> all = AudioClip::LoadAll("Audio");
    for (const auto& clip : all) {
        auto& loudest = clip->Name().find("music") != std::string::npos ? music : effect;
        if (!loudest || Rms(*clip) > Rms(*loudest)) loudest = clip;
    }
    ASSERT_TRUE(music && effect);
    Play(music, true);
    Play(effect);
    const auto loudPair = Pump(int(effect->Frames()));
    EXPECT_LT(Peak(loudPair), 1.0f) << effect->Name() << " over " << music->Name();
    EXPECT_LE(Peak(loudPair), Limiter::CEILING);
    // Every sound of the game started at once, each on its own source.
    for (const auto& clip : all) Play(clip);
    const auto everything = Pump(RATE);
    EXPECT_LE(Peak(everything), Limiter::CEILING);
}

TEST_F(LimiterTest, ASingleEffectPassesSampleForSample)
{
    const auto snap = AudioClip::Load("Audio/kids_snap");
    ASSERT_TRUE(snap);
    ASSERT_LT(Peak(snap->Samples()), Limiter::KNEE) << "the effect is meant to be below the knee";
    Play(snap);
    const auto out = Pump(int(snap->Frames()));
    float worst = 0.0f;
    for (std::int64_t i = 0; i < snap->Frames(); ++i) {
        worst = std::max(worst, std::fabs(out[std::size_t(2 * i)] - snap->Sample(i, 0)));
        worst = std::max(worst, std::fabs(out[std::size_t(2 * i + 1)] - snap->Sample(i, 0)));
    }
    EXPECT_LT(worst, 1e-6f);
}

TEST_F(LimiterTest, ASustainedOverloadHoldsASteadyGainAndRecoversAfter)
{
    // Two loud low notes: well over full scale together, for a second.
    auto& a = Play(Sine("a", 0.9f, 110.0, 1.0));
    Play(Sine("b", 0.9f, 110.0, 1.0));
    auto out = Pump(RATE);
    // After the onset, the peak of each 20 ms stretch stays the same: the gain does not pump.
    float lowest = 1.0f, highest = 0.0f;
    for (std::size_t at = 2 * RATE / 10; at + 2 * RATE / 50 <= out.size(); at += 2 * RATE / 50) {
        const float p = Peak(out, at, at + 2 * RATE / 50);
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
    }
    EXPECT_LE(highest, Limiter::CEILING);
    EXPECT_GT(lowest, 0.99f * highest) << "the gain rippled during a steady overload";
    EXPECT_FALSE(a.IsPlaying());

    // A quiet sound after it: limited at first while the gain returns, then untouched.
    const auto quiet = Sine("quiet", 0.3f, 440.0, 2.0);
    Play(quiet);
    out = Pump(RATE / 20);
    EXPECT_LT(Peak(out), 0.3f * 0.95f) << "the gain comes back slowly, not at once";
    Pump(RATE);
    out = Pump(RATE / 10);
    const std::int64_t start = RATE / 20 + RATE;
    for (std::int64_t i = 0; i < RATE / 10; ++i)
        ASSERT_NEAR(out[std::size_t(2 * i)], quiet->Sample(start + i, 0), 1e-6f) << "frame " << i;
}

TEST(LimiterAloneTest, LouderInIsNeverQuieterOutAndBadSamplesBecomeSilence)
{
    float previous = 0.0f;
    for (float level : {0.1f, 0.5f, 0.79f, 0.8f, 0.85f, 0.9f, 1.0f, 1.5f, 3.0f, 100.0f, 1e30f}) {
        Limiter limiter(RATE); // fresh, so each level is the steady response to itself
        std::vector<float> frame{level, -level};
        limiter.Process(frame.data(), 1, 2);
        EXPECT_GE(frame[0], previous - 1e-6f) << level;
        EXPECT_LE(frame[0], Limiter::CEILING) << level;
        EXPECT_FLOAT_EQ(frame[1], -frame[0]) << "both channels take one gain";
        if (level <= Limiter::KNEE) {
            EXPECT_FLOAT_EQ(frame[0], level);
        }
        previous = frame[0];
    }
    Limiter limiter(RATE);
    std::vector<float> bad{std::nanf(""), INFINITY, 0.5f, -INFINITY};
    limiter.Process(bad.data(), 2, 2);
    EXPECT_EQ(bad, (std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(limiter.Gain(), 1.0f);
}

} // namespace
