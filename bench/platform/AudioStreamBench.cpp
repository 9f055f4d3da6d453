// Streaming the music: the work of decoding and resampling one second of the title track into
// its ring, which the work queue does as it plays (on the main thread in a build without threads,
// where it shares the frame). The counter is that work as a share of the second it fills.
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

void BM_StreamOneSecondOfMusic(benchmark::State& state)
{
    engine::Resources::SetRoot(LURV_DATA_DIR "/Resources");
    const auto clip = engine::AudioClip::Load("Audio/kids_music_title");
    if (!clip || !clip->Streamed()) {
        state.SkipWithError("the title music is missing or not streamed");
        return;
    }
    engine::AudioStream stream(clip, true);
    const std::int64_t second = engine::Mixer::SAMPLE_RATE;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        stream.Fill(second);
        stream.Ring().Release(stream.Ring().Written());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["share_of_real_time_percent"] = 100.0 * seconds / double(state.iterations());
}
BENCHMARK(BM_StreamOneSecondOfMusic)->Unit(benchmark::kMillisecond);

} // namespace
