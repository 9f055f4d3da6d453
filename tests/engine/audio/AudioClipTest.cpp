// Audio clips: WAV formats, Ogg Vorbis from the data folder, resampling to the mixer's rate and
// damaged files.
#include "engine/audio/AudioClip.h"

#include "engine/assets/Resources.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

#include "support/OggPages.h"
#include "support/WavBytes.h"
#include "support/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::AudioClip;
using test::Bytes;

using test::Put32;
using test::Wav;

// Copies each float's bit pattern into an integer with memcpy, which avoids an invalid pointer
// cast; 0.75f goes in as 0x3F400000.
Bytes Floats(std::initializer_list<float> values)
{
    Bytes b;
    for (float v : values) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, &v, 4);
        Put32(b, raw);
    }
    return b;
}

// Clips made at this rate need no resampling, so their samples can be compared directly with the
// source values.
constexpr int RATE = engine::Mixer::SAMPLE_RATE;

TEST(AudioClipTest, DecodesEveryWavSampleFormat)
{
    struct Case {
        const char* name;
        int format, channels, bits;
        Bytes data;
        std::vector<float> expected; // interleaved
    };
    // Format 1 is integer PCM, 3 is float. 8-bit samples are unsigned around 128, so 255 gives
    // (255 - 128) / 128; wider ones are signed and little-endian, so the bytes 00 40 are 0x4000 =
    // 16384, and 16384 / 32768 = 0.5. In 24 bits, 00 00 C0 is -4194304 of 8388608, or -0.5.
    const Case cases[] = {
        {"8-bit", 1, 1, 8, {0, 128, 255}, {-1.0f, 0.0f, 127.0f / 128.0f}},
        {"16-bit stereo", 1, 2, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}, {-1.0f, 32767.0f / 32768.0f, 0.5f, 0.0f}},
        {"24-bit", 1, 1, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x40}, {-0.5f, 0.5f}},
        {"32-bit", 1, 1, 32, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x20}, {-1.0f, 0.25f}},
        {"float", 3, 1, 32, Floats({0.75f, -0.125f}), {0.75f, -0.125f}},
        // Out of range and not-a-number floats would wreck the mix: clamped and silenced.
        {"float out of range", 3, 1, 32, Floats({4.0f, std::nanf("")}), {1.0f, 0.0f}},
        // More than two channels keep the first two.
        {"16-bit four channels", 1, 4, 16, {0x00, 0x40, 0x00, 0xC0, 0x11, 0x11, 0x22, 0x22}, {0.5f, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::Decode(Wav(c.format, c.channels, RATE, c.bits, c.data), "tone", RATE);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Name(), "tone");
        EXPECT_EQ(clip->Channels(), std::min(c.channels, 2));
        EXPECT_EQ(clip->SampleRate(), RATE);
        // Fatal on a mismatch, since the loop below indexes the clip by the expected count.
        ASSERT_EQ(clip->Samples().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->Samples()[i], c.expected[i], 1e-4f) << i;
    }
}

TEST(AudioClipTest, OtherRatesAreResampledKeepingTheLength)
{
    // A ramp of 100 frames at 24 kHz lasts as long as 200 frames at 48 kHz.
    std::vector<float> ramp(100);
    for (int i = 0; i < 100; ++i) ramp[std::size_t(i)] = float(i) / 100.0f;
    auto clip = AudioClip::FromSamples("ramp", 1, 24000, ramp, RATE);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 200);
    EXPECT_NEAR(clip->Length(), 100.0f / 24000.0f, 1e-6f);
    // Frames between two source frames are interpolated, not repeated.
    EXPECT_NEAR(clip->Sample(21, 0), 0.105f, 1e-4f);
    // Output frame n lies at source position n / 2: frame 20 falls exactly on source frame 10,
    // worth 0.10, while frame 21 falls at 10.5, midway between 0.10 and 0.11. The tolerance leaves
    // room for the 16-bit rounding, whose step is about 0.00003.
    EXPECT_NEAR(clip->Sample(20, 0), 0.10f, 1e-4f); // kept at 16 bits

    // One second of stereo: 44100 frames of two interleaved samples, which must become exactly
    // RATE frames.
    auto cd = AudioClip::FromSamples("cd", 2, 44100, std::vector<float>(44100 * 2, 0.25f), RATE);
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->Frames(), RATE);
    EXPECT_NEAR(cd->Length(), 1.0f, 1e-6f);

    // A bright tone made at 44.1 kHz comes out close to the same tone made at 48 kHz: the
    // interpolation must not dull or distort the highs of the game's effects.
    std::vector<float> tone(4410);
    const double hz = 6000.0;
    // At 6 kHz a cycle has only 7.35 source samples. Straight lines between them would miss the
    // crests by up to about 0.07, well over the 0.02 allowed below, so plain linear interpolation
    // fails this check.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = float(0.8 * std::sin(2.0 * M_PI * hz * double(i) / 44100.0));
    auto bright = AudioClip::FromSamples("bright", 1, 44100, tone, RATE);
    ASSERT_TRUE(bright);
    float worst = 0.0f;
    // Leaves out four frames at each end, where the interpolation runs short of source frames on
    // one side.
    for (std::int64_t i = 4; i < bright->Frames() - 4; ++i)
        worst = std::max(worst, std::fabs(bright->Sample(i, 0) - float(0.8 * std::sin(2.0 * M_PI * hz * double(i) / RATE))));
    EXPECT_LT(worst, 0.02f);
}

TEST(AudioClipTest, DamagedFilesGiveNoneWithAWarning)
{
    test::World world;
    Bytes hugeChunk = Wav(1, 1, RATE, 16, {1, 2, 3, 4});
    // The size field starts at byte 16, after the 12-byte RIFF header and the four letters of the
    // chunk's name.
    hugeChunk[16] = hugeChunk[17] = hugeChunk[18] = hugeChunk[19] = 0xFF; // fmt chunk claims 4 GB
    Bytes noData = Wav(1, 1, RATE, 16, {});
    // With no samples written, the last eight bytes are just the data chunk's name and size.
    noData.resize(noData.size() - 8); // the data chunk's header gone
    Bytes oggHeaderOnly = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The later WAV cases have whole chunks and are refused for what the format chunk says: its
    // encoding, channel count or rate.
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"riff only", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"huge chunk", hugeChunk},
        {"no data chunk", noData},
        {"adpcm", Wav(2, 1, RATE, 4, {1, 2, 3, 4})},
        {"zero channels", Wav(1, 0, RATE, 16, {1, 2})},
        {"rate zero", Wav(1, 1, 0, 16, {1, 2})},
        {"rate too low", Wav(1, 1, 4000, 16, {1, 2})},
        {"ogg header only", oggHeaderOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Reset();
        EXPECT_EQ(AudioClip::Decode(c.bytes, c.name, RATE), nullptr);
        EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, std::string("AudioClip: cannot read ") + c.name));
    }
    // A data chunk cut short by the end of the file plays what is there, with a warning.
    engine::Log::Reset();
    Bytes cut = Wav(1, 1, RATE, 16, {0x00, 0x40, 0x00, 0x40, 0x00, 0x40});
    // Six bytes of samples shrink to three: one whole 16-bit frame and half of another, which is
    // dropped.
    cut.resize(cut.size() - 3);
    auto clip = AudioClip::Decode(cut, "cut.wav", RATE);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 1);
    EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, "AudioClip: cut.wav is cut short"));
}

TEST(AudioClipTest, DamagedOggNeverCrashesAndAnUnreadableOneWarnsNamingIt)
{
    test::World world;
    const auto good = engine::Resources::LoadBytes("Audio/kids_drop", engine::Resources::AudioExtensions());
    ASSERT_TRUE(good);
    const std::vector<test::OggPage> pages = test::OggPages(*good);
    ASSERT_GE(pages.size(), 3u) << "a Vorbis stream has its headers on the first pages";
    const std::size_t setup = test::VorbisSetupStart(*good);
    ASSERT_NE(setup, 0u);

    Bytes noChannels = *good;
    // In the Vorbis identification header the channel count follows the packet type (1 byte),
    // "vorbis" (6) and the version (4), hence offset 11.
    noChannels[pages[0].body + 11] = 0;
    // Without fresh checksums the page itself would be rejected as corrupt, and the damage inside
    // would never reach the Vorbis decoder. The same goes for the two copies below.
    test::FixOggChecksums(noChannels);
    Bytes badSetup = *good;
    test::Scramble(badSetup, setup, setup + 200, 7);
    test::FixOggChecksums(badSetup);
    Bytes badAudio = *good;
    // Starts at the fourth page to leave the first three, and the headers they carry, as they
    // were.
    for (std::size_t p = 3; p < pages.size(); ++p) test::Scramble(badAudio, pages[p].body, pages[p].body + pages[p].size, 11 + std::uint32_t(p));
    test::FixOggChecksums(badAudio);
    Bytes garbage = {'O', 'g', 'g', 'S'};
    // Keeps the page marker and fills up to 4096 bytes, so the data looks like Ogg only in its
    // first four.
    garbage.resize(4096);
    test::Scramble(garbage, 4, garbage.size(), 3);

    struct Case {
        const char* name;
        Bytes bytes;
        bool mustWarn; // damage the decoder cannot pass over
        bool cutShort = false; // plays what it holds, and says so
    };
    // The last two cases differ in where they end: one inside the final page, the other exactly
    // between pages, where no page is broken and only the end of the stream is missing.
    const Case cases[] = {
        {"no_channels.ogg", noChannels, true},
        {"bad_setup.ogg", badSetup, true},
        {"garbage.ogg", garbage, true},
        {"headers_only.ogg", Bytes(good->begin(), good->begin() + std::ptrdiff_t(setup)), true},
        {"bad_audio.ogg", badAudio, false},
        {"half.ogg", Bytes(good->begin(), good->begin() + std::ptrdiff_t(good->size() / 2)), false},
        {"all_but_one_byte.ogg", Bytes(good->begin(), good->end() - 1), false, true},
        {"no_last_page.ogg", Bytes(good->begin(), good->begin() + std::ptrdiff_t(pages.back().at)), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Reset();
        const auto clip = AudioClip::Decode(c.bytes, c.name, RATE);
        // Where damage may be passed over, both outcomes are allowed: no clip, which then needs
        // the warning, or a clip whose samples are all finite and within -1 to 1.
        if (c.mustWarn || !clip) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, std::string("AudioClip: cannot read ") + c.name));
        } else {
            for (float v : clip->Samples()) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f);
        }
        if (c.cutShort) {
            EXPECT_TRUE(world.LogContains(engine::LogLevel::Warning, std::string("AudioClip: ") + c.name + " is cut short"));
        }
    }
}

TEST(AudioClipTest, TheGameClipsLoadFromTheAudioFolder)
{
    test::World world;
    const auto clips = AudioClip::LoadAll("Audio");
    std::vector<std::string> names;
    for (const auto& c : clips) names.push_back(c->Name());
    // Only these names are required; the folder may hold more clips.
    for (const char* roster : {"kids_ok", "kids_cancel", "kids_comics_win", "kids_start", "kids_drag", "kids_drop",
             "kids_snap"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), roster), names.end()) << roster;
    }
    auto ok = AudioClip::Load("Audio/kids_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Name(), "kids_ok");
    EXPECT_EQ(ok->SampleRate(), RATE);
    EXPECT_GT(ok->Length(), 0.01f);
    float peak = 0.0f;
    // Length alone would not show a decoder that returns the right number of zeros, so the loudest
    // sample is checked as well.
    for (float s : ok->Samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f) << "the decoded Vorbis clip is silent";
    EXPECT_EQ(AudioClip::Load("Audio/no_such_clip"), nullptr);
    // Nothing in this test resets the log after loading begins, so a warning from LoadAll or from
    // kids_ok would fail here too.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u) << "a missing resource is the caller's to report";
}

} // namespace
