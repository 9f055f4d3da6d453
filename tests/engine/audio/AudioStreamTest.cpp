// Streamed clips: decoded and resampled block by block as they play, fed from a worker thread or
// from the main thread between frames, they sound exactly as the same clip decoded whole; damage
// found while playing costs a warning naming the clip and silence, and the game's sound goes on.
#include "engine/assets/Resources.h"
#include "engine/audio/AudioStream.h"

#include "MixerFixture.h"
#include "support/OggPages.h"
#include "support/WavBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using engine::Mixer;
using engine::WorkQueue;

constexpr int RATE = Mixer::SAMPLE_RATE;

// 1.3 s of stereo at 44.1 kHz: longer than the stream's ring, at another rate than the mixer's,
// with different channels, so blocks, ring turns, resampling and loop seams all show.
test::Bytes Tune()
{
    constexpr int source = 44100;
    std::vector<float> samples;
    for (int i = 0; i < source * 13 / 10; ++i) {
        const double t = double(i) / source;
        // Below the limiter's knee, so the mix passes it sample for sample.
        samples.push_back(float(0.35 * std::sin(2.0 * std::numbers::pi * 440.0 * t) + 0.2 * t));
        samples.push_back(float(0.4 * std::sin(2.0 * std::numbers::pi * 660.0 * t)));
    }
    return test::Wav16(2, source, samples);
}

float Peak(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

class StreamTest : public test::MixerFixture, public ::testing::WithParamInterface<WorkQueue::Mode> {
protected:
    StreamTest() : MixerFixture(GetParam()) {}
    void SetUp() override { MakeMixer(); }
};

TEST_P(StreamTest, SoundsExactlyAsTheClipDecodedWholeThroughLoopsAndPitch)
{
    const test::Bytes tune = Tune();
    const auto whole = AudioClip::Decode(tune, "tune", RATE, AudioClip::Keep::Decoded);
    const auto streamed = AudioClip::Decode(tune, "tune", RATE, AudioClip::Keep::Streamed);
    ASSERT_TRUE(whole && streamed);
    ASSERT_TRUE(streamed->Streamed());
    EXPECT_EQ(streamed->Frames(), whole->Frames());
    EXPECT_EQ(streamed->Samples(), whole->Samples());

    struct Case {
        bool loop;
        float pitch;
        double seconds;
    };
    for (const Case c : {Case{false, 1.0f, 1.5}, Case{true, 1.0f, 3.4}, Case{true, 1.7f, 3.4}, Case{true, 0.6f, 2.0}}) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch);
        auto& a = Play(whole, c.loop, c.pitch);
        const auto expected = Pump(int(c.seconds * RATE));
        const bool stillPlaying = a.IsPlaying();
        a.Stop();
        auto& b = Play(streamed, c.loop, c.pitch);
        const auto got = Pump(int(c.seconds * RATE));
        EXPECT_EQ(b.IsPlaying(), stillPlaying);
        b.Stop();
        ASSERT_EQ(got.size(), expected.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < got.size(); ++i) differ += got[i] != expected[i];
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(Peak(got, 0, got.size()), 0.2f);
    }
    EXPECT_EQ(_mixer->StarvedFrames(), 0u);
}

TEST_P(StreamTest, DamageFoundWhilePlayingWarnsNamingTheClipAndGoesOnInSilence)
{
    auto bytes = engine::Resources::LoadBytes("Audio/kids_music_title", engine::Resources::AudioExtensions());
    ASSERT_TRUE(bytes);
    // Pages about two seconds in are overwritten, as a bad sector or a broken copy would.
    const std::vector<test::OggPage> pages = test::OggPages(*bytes);
    for (const test::OggPage& p : pages)
        if (p.at > bytes->size() / 20 && p.at < bytes->size() / 10) test::Scramble(*bytes, p.body, p.body + p.size, std::uint32_t(p.at));
    const auto clip = AudioClip::Decode(*bytes, "kids_music_title", RATE);
    ASSERT_TRUE(clip) << "the damage lies past the headers, so it is found only while playing";
    ASSERT_TRUE(clip->Streamed());

    auto& music = Play(clip, true);
    const auto out = Pump(6 * RATE);
    EXPECT_GT(Peak(out, 0, 2 * RATE), 0.05f) << "the sound before the damage plays";
    EXPECT_TRUE(_world.LogContains(engine::LogLevel::Warning, "kids_music_title"));
    EXPECT_EQ(Peak(out, 2 * 5 * RATE, out.size()), 0.0f) << "after the damage, silence";
    EXPECT_TRUE(music.IsPlaying()) << "the loop keeps its time";
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1u) << "one warning, not one per block";

    // Other sounds go on.
    const auto tone = AudioClip::FromSamples("tone", 1, RATE, std::vector<float>(RATE / 10, 0.25f), RATE);
    Play(tone);
    EXPECT_NEAR(Pump(100)[0], 0.25f, AudioClip::SAMPLE_SCALE);
}

INSTANTIATE_TEST_SUITE_P(FedBy, StreamTest, ::testing::Values(WorkQueue::Mode::WorkerThread, WorkQueue::Mode::MainThread),
    [](const auto& info) { return info.param == WorkQueue::Mode::WorkerThread ? std::string("Worker") : std::string("MainThread"); });

} // namespace
