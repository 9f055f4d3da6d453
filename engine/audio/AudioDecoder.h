#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace engine {

// A sound file read from memory a block at a time, at the file's own rate: one or two
// channels of float samples in [-1, 1], interleaved. A whole clip is decoded by reading
// until the end; music can be decoded as it plays by reading a block whenever one is due.
// WAV (our own checked reader) and Ogg Vorbis are told apart by their header.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    // A decoder over `bytes`, which must stay alive and unchanged as long as it does.
    // None when the bytes are neither format or their headers are damaged; `error` says why.
    static std::unique_ptr<AudioDecoder> Open(std::span<const std::uint8_t> bytes, std::string& error);

    // Channels delivered (a file with more keeps its first two) and frames per second.
    virtual int Channels() const = 0;
    virtual int SampleRate() const = 0;
    // Frames the file says it holds. Decoding may end sooner when the data is damaged; it
    // never gives more.
    virtual std::int64_t Frames() const = 0;
    // The file stops before its data does (a copy cut short): Frames() and decoding cover what
    // there is.
    virtual bool CutShort() const = 0;

    // Decodes into `out` (whole frames; a partial frame at its end stays untouched) and
    // gives the frames written: fewer than fit only at the end of the sound, 0 after it.
    // None when the data turns out damaged; `error` says why, and the decoder is done.
    virtual std::optional<std::size_t> Read(std::span<float> out, std::string& error) = 0;
    // Back to the first frame, for a sound that loops. False (with `error`) when the data
    // does not allow it; the decoder is then done.
    virtual bool Rewind(std::string& error) = 0;
};

// Rates of real sound files; outside them a file is broken, and resampling from a very
// low rate would multiply its size.
inline constexpr int MIN_AUDIO_RATE = 8000;
inline constexpr int MAX_AUDIO_RATE = 192000;

} // namespace engine
