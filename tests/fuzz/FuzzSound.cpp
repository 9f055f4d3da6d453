// Fuzz entry for the sound reader: decode the bytes as a clip (WAV or Ogg Vorbis, told apart
// by their header) at the mixer's rate, then read every sample of what decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    engine::Log::SetEcho(false);
    const auto clip = engine::AudioClip::Decode(std::span<const std::uint8_t>(data, size), "fuzz", engine::Mixer::SAMPLE_RATE);
    if (clip) {
        // A clip holds whole frames of one or two channels at the rate asked for.
        const bool whole = (clip->Channels() == 1 || clip->Channels() == 2) &&
                           clip->SampleRate() == engine::Mixer::SAMPLE_RATE &&
                           clip->Samples().size() == static_cast<std::size_t>(clip->Frames()) * std::size_t(clip->Channels());
        if (!whole) __builtin_trap();
        float sum = 0.0f;
        for (float sample : clip->Samples()) sum += sample;
        (void)sum;
    }
    engine::Log::Reset();
    return 0;
}
