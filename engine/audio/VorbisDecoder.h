#pragma once

#include "engine/audio/AudioDecoder.h"

#include <vorbis/vorbisfile.h>

namespace engine {

// Ogg Vorbis through libvorbisfile, reading from memory through its callbacks. A stream
// whose later links change the channel count or rate counts as damaged, since the clip
// has one format.
class VorbisDecoder final : public AudioDecoder {
public:
    static bool Recognises(std::span<const std::uint8_t> bytes);
    static std::unique_ptr<VorbisDecoder> Open(std::span<const std::uint8_t> bytes, std::string& error);
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    int Channels() const override { return _outChannels; }
    int SampleRate() const override { return _rate; }
    std::int64_t Frames() const override { return _frames; }
    bool CutShort() const override { return _cutShort; }
    std::optional<std::size_t> Read(std::span<float> out, std::string& error) override;
    bool Rewind(std::string& error) override;

    // Where the library reads next; its callbacks move it.
    struct Cursor {
        std::span<const std::uint8_t> bytes;
        std::size_t at = 0;
    };

private:
    VorbisDecoder() = default;

    Cursor _cursor;
    OggVorbis_File _file{};
    bool _open = false;
    bool _failed = false;
    int _fileChannels = 0;
    int _outChannels = 0;
    int _rate = 0;
    std::int64_t _frames = 0;
    std::int64_t _delivered = 0;
    bool _cutShort = false;
};

} // namespace engine
