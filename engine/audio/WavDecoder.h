#pragma once

#include "engine/audio/AudioDecoder.h"

namespace engine {

// RIFF/WAVE: PCM 8/16/24/32-bit integers or 32/64-bit floats, any channel count. Opening
// walks the chunks, checking every length and format field against the bytes there are;
// reading converts the samples of the data chunk as they are asked for.
class WavDecoder final : public AudioDecoder {
public:
    // True when the bytes start like a WAV file.
    static bool Recognises(std::span<const std::uint8_t> bytes);
    static std::unique_ptr<WavDecoder> Open(std::span<const std::uint8_t> bytes, std::string& error);

    int Channels() const override { return _outChannels; }
    int SampleRate() const override { return _rate; }
    std::int64_t Frames() const override { return static_cast<std::int64_t>(_frames); }
    bool CutShort() const override { return _cutShort; }
    std::optional<std::size_t> Read(std::span<float> out, std::string& error) override;
    bool Rewind(std::string&) override
    {
        _nextFrame = 0;
        return true;
    }

private:
    WavDecoder() = default;
    float SampleAt(const std::uint8_t* s) const;

    const std::uint8_t* _data = nullptr;
    std::size_t _frames = 0;
    std::size_t _nextFrame = 0;
    std::size_t _frameBytes = 0;
    int _fileChannels = 0;
    int _outChannels = 0;
    int _rate = 0;
    int _bits = 0;
    bool _isFloat = false;
    bool _cutShort = false;
};

} // namespace engine
