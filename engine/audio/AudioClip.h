#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound loaded once and kept in memory: 16-bit samples, interleaved by channel (one or two),
// at the mixer's rate, under the asset name it was loaded as. 16 bits is what the sound files
// hold and what the device plays, at half the memory of floats. WAV (integer PCM or float) and
// OGG Vorbis are read from memory; other rates are resampled on load so that mixing never has to.
class AudioClip {
public:
    // Longest clip accepted, so that a broken or hostile file costs a warning, not the memory.
    static constexpr double MAX_SECONDS = 15.0 * 60.0;

    // Decodes WAV or OGG bytes (told apart by their header) to `sampleRate`. None with a warning
    // naming the clip when the bytes are neither or are damaged.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name,
        int sampleRate);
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
    // Every sample in [-1, 1], interleaved (a copy: for inspection, not for mixing).
    std::vector<float> Samples() const;

    // Sample of a channel at a whole frame in [-1, 1] (mono clips give the same for both channels).
    float Sample(std::int64_t frame, int channel) const
    {
        return static_cast<float>(_samples[static_cast<std::size_t>(frame * _channels + (channel < _channels ? channel : 0))]) *
               SAMPLE_SCALE;
    }
    // One step of a held sample: a 16-bit sound file's samples are kept exactly.
    static constexpr float SAMPLE_SCALE = 1.0f / 32768.0f;

private:
    AudioClip() = default;

    std::string _name;
    int _channels = 1;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::vector<std::int16_t> _samples;
};

} // namespace engine
