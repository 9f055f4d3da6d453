#pragma once

#include "engine/audio/Sample16.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound loaded once, under the asset name it was loaded as, at the mixer's rate, with one or two
// channels. A short one (an effect) is decoded on load and held as 16-bit samples, interleaved
// by channel; a long one (music) is streamed: its file's bytes are kept, and each voice playing
// it decodes them as it plays (AudioStream), which costs a small ring instead of the whole sound.
// WAV (integer PCM or float) and OGG Vorbis are read from memory; other rates are resampled, on
// load or as a stream plays, so that mixing never has to.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Longest clip accepted, so that a broken or hostile file costs a warning, not the memory.
    static constexpr double MAX_SECONDS = 15.0 * 60.0;
    // Clips at least this long are streamed.
    static constexpr double STREAM_FROM_SECONDS = 10.0;

    enum class Keep { ByLength, Decoded, Streamed };

    // Reads WAV or OGG bytes (told apart by their header) at `sampleRate`: decoded whole or kept
    // for streaming, by its stated length unless `keep` says which. None with a warning naming
    // the clip when the bytes are neither or are damaged (a streamed clip's data is checked as it
    // plays; the mixer warns then).
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name,
        int sampleRate, Keep keep = Keep::ByLength);
    // A clip over samples already in memory (synthesised sounds, tests); resampled when the rates
    // differ. None when the channel count is not 1 or 2 or the samples do not fill whole frames.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int sourceRate,
        std::vector<float> interleaved, int sampleRate);

    // One clip from the built-in resources ("Audio/kids_ok"), at the mixer's rate; none when the
    // resource is missing (quietly) or unreadable (with a warning).
    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    // Every clip below a resource folder, sorted by path; unreadable ones are left out with a warning.
    static std::vector<std::shared_ptr<AudioClip>> LoadAll(std::string_view folder);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    std::int64_t Frames() const { return _frames; }
    // Length in seconds.
    float Length() const;
    // Every sample in [-1, 1], interleaved (a copy: for inspection, not for mixing; a streamed
    // clip is decoded for it).
    std::vector<float> Samples() const;

    // Sample of a channel at a whole frame in [-1, 1] (mono clips give the same for both
    // channels). Decoded clips only.
    float Sample(std::int64_t frame, int channel) const
    {
        return FromSample16(_samples[static_cast<std::size_t>(frame * _channels + (channel < _channels ? channel : 0))]);
    }
    // One step of a held sample: a 16-bit sound file's samples are kept exactly.
    static constexpr float SAMPLE_SCALE = SAMPLE16_SCALE;

    // A streamed clip: the file's bytes and what its header states, for AudioStream.
    bool Streamed() const { return _encoded != nullptr; }
    std::span<const std::uint8_t> EncodedBytes() const;
    int SourceRate() const { return _sourceRate; }
    std::int64_t SourceFrames() const { return _sourceFrames; }

private:
    AudioClip() = default;

    std::string _name;
    int _channels = 1;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::vector<std::int16_t> _samples;
    std::shared_ptr<const std::vector<std::uint8_t>> _encoded;
    int _sourceRate = 0;
    std::int64_t _sourceFrames = 0;
};

} // namespace engine
