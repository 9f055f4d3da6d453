/*
 * Finds the format and sample data in a WAV file held in memory and turns its samples into floats
 * from -1 to 1. Open walks the chunks from byte 12, just past the tags that Recognises checks, and
 * fixes the frame layout; Read steps through the data by that layout and converts each sample with
 * SampleAt. The decoder keeps a pointer into the caller's bytes, so they must outlive it. Files
 * with more than two channels give only their first two.
 */
#include "engine/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t ReadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The length test comes first, so a tag that would run past the end is simply not there.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag)
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

constexpr int WAVE_FORMAT_PCM = 1;
constexpr int WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr int WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
constexpr std::uint32_t FORMAT_CHUNK_BYTES = 16;
constexpr std::uint32_t EXTENSIBLE_CHUNK_BYTES = 26; // up to the sub-format's first two bytes
constexpr int MAX_CHANNELS = 64;

} // namespace

bool WavDecoder::Recognises(std::span<const std::uint8_t> bytes)
{
    return HasTag(bytes, 0, "RIFF") && HasTag(bytes, 8, "WAVE");
}

std::unique_ptr<WavDecoder> WavDecoder::Open(std::span<const std::uint8_t> bytes, std::string& error)
{
    std::size_t at = 12;
    int format = 0;
    int channels = 0;
    int bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataBytes = 0;
    bool cutShort = false;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadU32(bytes.data() + at + 4);
        const std::size_t body = at + 8;
        // Cannot wrap below zero, as the loop condition has made sure of the eight header bytes.
        const std::size_t available = bytes.size() - body;
        if (HasTag(bytes, at, "fmt ")) {
            if (size < FORMAT_CHUNK_BYTES || size > available) {
                error = "broken format chunk";
                return nullptr;
            }
            const std::uint8_t* f = bytes.data() + body;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            bits = ReadU16(f + 14);
            // The extensible format keeps the real one in the sub-format GUID's first two bytes.
            if (format == WAVE_FORMAT_EXTENSIBLE && size >= EXTENSIBLE_CHUNK_BYTES) format = ReadU16(f + 24);
        } else if (HasTag(bytes, at, "data")) {
            data = bytes.data() + body;
            // A data chunk cut short (a file still being written) plays what is there.
            dataBytes = std::min<std::size_t>(size, available);
            cutShort = size > available;
            // The walk ends at the data chunk, so a format chunk that comes after it is not seen
            // and the file is refused below.
            break;
        }
        if (size > available) break;
        // Chunks start at even offsets, and the pad byte is not part of the stated size: a chunk
        // of 5 bytes is followed by one more before the next header.
        at = body + size + (size & 1u);
    }
    if (!format || !data) {
        error = "no format or data chunk";
        return nullptr;
    }
    const bool isFloat = format == WAVE_FORMAT_IEEE_FLOAT;
    if ((format != WAVE_FORMAT_PCM && !isFloat) || (isFloat && bits != 32 && bits != 64)
        || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return nullptr;
    }
    if (channels < 1 || channels > MAX_CHANNELS || rate < std::uint32_t(MIN_AUDIO_RATE)
        || rate > std::uint32_t(MAX_AUDIO_RATE)) {
        error = "unsupported channels or rate";
        return nullptr;
    }
    std::unique_ptr<WavDecoder> decoder(new WavDecoder());
    decoder->_data = data;
    decoder->_fileChannels = channels;
    decoder->_outChannels = std::min(channels, 2);
    decoder->_rate = static_cast<int>(rate);
    decoder->_bits = bits;
    decoder->_isFloat = isFloat;
    decoder->_cutShort = cutShort;
    // Never zero, as there is at least one channel of at least 8 bits, so the division below
    // holds. It rounds down: 10 bytes of 16-bit stereo make 2 frames, and the 2 bytes left over
    // are ignored.
    decoder->_frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    decoder->_frames = dataBytes / decoder->_frameBytes;
    return decoder;
}

float WavDecoder::SampleAt(const std::uint8_t* s) const
{
    float v = 0.0f;
    if (_isFloat && _bits == 32) {
        // The bits are put together from little-endian bytes and then copied into the float, which
        // needs no alignment of the source.
        const std::uint32_t raw = ReadU32(s);
        std::memcpy(&v, &raw, 4);
    } else if (_isFloat) {
        const std::uint64_t raw = ReadU32(s) | (std::uint64_t(ReadU32(s + 4)) << 32);
        double d = 0.0;
        std::memcpy(&d, &raw, 8);
        v = static_cast<float>(d);
    } else if (_bits == 8) {
        // Eight-bit samples are unsigned with silence at 128: 0 gives -1, 192 gives 0.5.
        v = (static_cast<int>(s[0]) - 128) / 128.0f;
    } else if (_bits == 16) {
        v = static_cast<std::int16_t>(ReadU16(s)) / 32768.0f;
    } else if (_bits == 24) {
        // The three bytes go into the top of a 32-bit integer, so the file's sign bit becomes the
        // integer's own and the 32-bit scale fits. Bytes 00 00 40 make 0x40000000, which is 0.5;
        // 00 00 80 gives -1.
        const auto raw = static_cast<std::int32_t>(
            (std::uint32_t(s[0]) << 8) | (std::uint32_t(s[1]) << 16) | (std::uint32_t(s[2]) << 24));
        v = static_cast<float>(raw / 2147483648.0);
    } else {
        v = static_cast<float>(static_cast<std::int32_t>(ReadU32(s)) / 2147483648.0);
    }
    // NaN or infinity in a float file would poison the whole mix.
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

std::optional<std::size_t> WavDecoder::Read(std::span<float> out, std::string&)
{
    const std::size_t wanted = out.size() / static_cast<std::size_t>(_outChannels);
    // At the end of the data this is 0, which tells the caller that the sound is over and is not
    // an error.
    const std::size_t frames = std::min(wanted, _frames - _nextFrame);
    const std::size_t bytesPerSample = static_cast<std::size_t>(_bits / 8);
    for (std::size_t i = 0; i < frames; ++i) {
        // Steps by the file's full frame size, so channels that are not given out are skipped.
        const std::uint8_t* frame = _data + (_nextFrame + i) * _frameBytes;
        for (int c = 0; c < _outChannels; ++c) {
            out[i * static_cast<std::size_t>(_outChannels) + static_cast<std::size_t>(c)] =
                SampleAt(frame + static_cast<std::size_t>(c) * bytesPerSample);
        }
    }
    _nextFrame += frames;
    return frames;
}

} // namespace engine
