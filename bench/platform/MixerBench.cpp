// The software mixer's share of the sound thread: one device buffer (1024 frames of stereo at
// 48 kHz, about 21 ms of sound) mixed from the game's busiest case, the music and the ten effect
// channels all sounding, some at another pitch.
#include "backends/headless/HeadlessAudioDevice.h"
#include "backends/headless/HeadlessDevice.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

void BM_MixElevenVoices(benchmark::State& state)
{
    headless::HeadlessDevice device;
    headless::HeadlessAudioDevice audio;
    engine::Platform platform;
    platform.device = &device;
    platform.audio = &audio;
    engine::Engine engine(platform);
    engine::Mixer mixer(engine);
    std::vector<float> samples(engine::Mixer::SAMPLE_RATE * 2 * 4);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * float(std::sin(double(i) * 0.01));
    auto clip = engine::AudioClip::FromSamples("tone", 2, engine::Mixer::SAMPLE_RATE, samples, engine::Mixer::SAMPLE_RATE);
    for (int v = 0; v < 11; ++v) {
        const int voice = mixer.CreateVoice();
        engine::Mixer::Settings settings;
        settings.Loop = true;
        settings.Pitch = v % 3 == 0 ? 1.25f : 1.0f;
        settings.Volume = 0.5f;
        mixer.Play(voice, clip, settings, 0.0, "voice");
    }
    constexpr int FRAMES = 1024;
    std::vector<float> out(FRAMES * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Mix(out.data(), FRAMES, 2);
        benchmark::DoNotOptimize(out.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Percent of the time one buffer lasts that mixing it takes.
    const double buffer = double(FRAMES) / engine::Mixer::SAMPLE_RATE;
    state.counters["budget_percent"] = 100.0 * seconds / double(state.iterations()) / buffer;
}
BENCHMARK(BM_MixElevenVoices)->Unit(benchmark::kMicrosecond);

} // namespace
