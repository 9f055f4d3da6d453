// Sound through SDL: a played clip reaches the output (SDL's disk driver records the mix), and a
// machine without a sound device goes on silently with a warning.
#include "SdlTestSupport.h"

#include "backends/headless/HeadlessDevice.h"
#include "backends/sdl2/SdlAudioDevice.h"
#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace {

struct Capture {
    std::vector<float> samples;
    float peak = 0.0f;
};

// Takes the file as bare floats in the machine's byte order, with no header. Leftover bytes short
// of a float are dropped, so 10 bytes give 2 samples. A file that can't be opened gives no samples
// and a peak of 0, which the caller's size check catches.
Capture ReadCapture(const std::filesystem::path& file)
{
    Capture c;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    c.samples.resize(bytes.size() / sizeof(float));
    std::memcpy(c.samples.data(), bytes.data(), c.samples.size() * sizeof(float));
    for (float s : c.samples) c.peak = std::max(c.peak, std::fabs(s));
    return c;
}

class SdlAudioTest : public ::testing::Test {
protected:
    SdlAudioTest()
    {
        engine::Engine::ResetStatics();
        engine::Log::Reset();
        engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
    }
    ~SdlAudioTest() override { engine::Resources::Reset(); }

    // Runs frames in real time (the disk driver consumes the mix at the device's pace).
    void RunFor(engine::Engine& engine, double seconds)
    {
        // The steady clock can't jump when the system time is changed, so the loop runs for the
        // time asked.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            engine.Frame(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // Belongs to the fixture so that it outlives the engine each test points at it.
    headless::HeadlessDevice _device;
};

TEST_F(SdlAudioTest, APlayedClipReachesTheSoundOutput)
{
    sdltest::TempDir dir("audio");
    const auto file = dir.Path() / "mix.raw";
    // SDL reads these variables when it opens audio, so they are set before the device exists.
    // Being declared first, they are also restored only after the device is gone.
    sdltest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    sdltest::ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
    sdl::SdlAudioDevice audio;
    {
        engine::Platform platform;
        platform.device = &_device;
        platform.audio = &audio;
        engine::Engine engine(platform);
        // Held in an optional so the test can destroy it by hand at the end of the block, while
        // the engine it was built on is still alive.
        std::optional<engine::Mixer> mixer;
        mixer.emplace(engine);
        ASSERT_TRUE(mixer->DeviceOpen());
        // The sample counts below assume 48000 frames a second with two channels, so a change in
        // format has to show here first.
        EXPECT_EQ(audio.SampleRate(), engine::Mixer::SAMPLE_RATE);
        EXPECT_EQ(audio.Channels(), 2);
        auto& source = engine.Scenes().ActiveScene().CreateObject("Speaker").AddComponent<engine::AudioSource>();
        source.SetPlayOnAwake(false);
        // A quiet stretch first: the capture must show silence until the clip is played.
        RunFor(engine, 0.2);
        auto clip = engine::AudioClip::Load("Audio/kids_ok");
        ASSERT_TRUE(clip);
        source.SetClip(clip);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        // The extra 0.3 seconds leave room for buffering and uneven sleeps before the source is
        // expected to have stopped.
        RunFor(engine, clip->Length() + 0.3);
        EXPECT_FALSE(source.IsPlaying()) << "the device's pace ended the clip";
        // Closing the device completes the file.
        mixer.reset();
    }
    const Capture capture = ReadCapture(file);
    // That is 28800 samples, or 0.3 seconds of stereo. It also guarantees that the 9600 samples
    // checked for silence below exist.
    ASSERT_GT(capture.samples.size(), std::size_t(48000 * 2 * 0.3));
    EXPECT_GT(capture.peak, 0.05f) << "the clip is not in the recorded mix";
    // 9600 samples are the first 0.1 seconds, half of the quiet stretch, which leaves a margin
    // before the clip starts.
    const std::size_t quiet = 48000 * 2 / 10;
    EXPECT_TRUE(std::all_of(capture.samples.begin(), capture.samples.begin() + long(quiet), [](float s) { return s == 0.0f; }))
        << "sound before anything was played";
}

// An unknown driver name makes SDL's audio fail to open on any machine, with or without sound
// hardware.
TEST_F(SdlAudioTest, WithoutASoundDeviceTheGameGoesOnSilently)
{
    sdltest::ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    sdl::SdlAudioDevice audio;
    engine::Platform platform;
    platform.device = &_device;
    platform.audio = &audio;
    engine::Engine engine(platform);
    engine::Mixer mixer(engine);
    EXPECT_FALSE(mixer.DeviceOpen());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "SdlAudioDevice: "));
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Mixer: no sound device could be opened"));
    auto& source = engine.Scenes().ActiveScene().CreateObject("Speaker").AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(engine::AudioClip::Load("Audio/kids_ok"));
    source.Play();
    // Stops here if the clip failed to load, because its length is read next.
    ASSERT_TRUE(source.Clip());
    // Playing time is kept by the frames instead.
    const int frames = int(std::ceil(source.Clip()->Length() * 60.0f)) + 1;
    // One frame must not end the clip, but the loop after it must. A clip of 1.5 seconds gives 91
    // loop frames, 92 in all, or about 1.53 seconds.
    engine.Frame(1.0 / 60.0);
    EXPECT_TRUE(source.IsPlaying());
    for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(source.IsPlaying());
    // The start is logged once even though nothing could be heard.
    EXPECT_EQ(mixer.PlayLog().size(), 1u);
}

} // namespace
