// Fuzz entry for the sound reader: decode the bytes as a clip (WAV or Ogg Vorbis, told apart
// by their header) at the mixer's rate, both decoded whole and streamed, then read every sample
// of what decoded. A stream of a file that also decodes whole to the same length must give the
// same samples.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

// Streams longer than this are read only this far (a stated length may be a lie of minutes).
constexpr std::int64_t STREAM_FRAMES_READ = engine::Mixer::SAMPLE_RATE * 10;

bool Whole(const engine::AudioClip& clip)
{
    return (clip.Channels() == 1 || clip.Channels() == 2) && clip.SampleRate() == engine::Mixer::SAMPLE_RATE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    const std::span<const std::uint8_t> bytes(data, size);
    using Keep = engine::AudioClip::Keep;
    const auto clip = engine::AudioClip::Decode(bytes, "fuzz", engine::Mixer::SAMPLE_RATE, Keep::Decoded);
    std::vector<float> decoded;
    if (clip) {
        decoded = clip->Samples();
        if (!Whole(*clip) || decoded.size() != static_cast<std::size_t>(clip->Frames()) * std::size_t(clip->Channels()))
            __builtin_trap();
    }
    const auto streamed = engine::AudioClip::Decode(bytes, "fuzz", engine::Mixer::SAMPLE_RATE, Keep::Streamed);
    if (streamed) {
        if (!Whole(*streamed)) __builtin_trap();
        // Twice round a looping stream through a small ring, as the mixer reads it.
        engine::AudioStream stream(streamed, true, 0.1);
        std::vector<float> first;
        const std::int64_t frames = std::min(streamed->Frames(), STREAM_FRAMES_READ);
        for (std::int64_t read = 0; read < 2 * frames;) {
            const std::int64_t before = stream.Ring().Written();
            stream.Fill(stream.Ring().Free());
            const std::int64_t after = stream.Ring().Written();
            if (after == before) break;
            for (std::int64_t f = before; f < after; ++f) {
                for (int c = 0; c < streamed->Channels(); ++c) {
                    if (f < frames && clip && clip->Frames() == streamed->Frames() && f * streamed->Channels() + c < std::int64_t(decoded.size())
                        && engine::FromSample16(stream.Ring().At(f, c)) != decoded[std::size_t(f * streamed->Channels() + c)])
                        __builtin_trap();
                }
            }
            stream.Ring().Release(after);
            read = after;
        }
    }
    engine::Log::Reset();
    return 0;
}
