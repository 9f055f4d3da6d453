/*
 * Decodes an Ogg Vorbis stream held in memory into interleaved floats of one or two channels. Open
 * points a cursor at the caller's bytes, lets the library read through the three callbacks that
 * move it, and settles format, length and whether the end is missing. Read then pulls blocks until
 * the buffer or the stated length is full, and Rewind starts over. The bytes are not copied, so
 * they must outlive the decoder. A decoding error sticks: later calls to Read and Rewind fail.
 */
#include "engine/audio/VorbisDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace engine {

namespace {

using Cursor = VorbisDecoder::Cursor;

// Follows fread: returns whole items, not bytes, and leaves a trailing part of an item unread. The
// zero-size check also keeps the division below valid.
std::size_t ReadBytes(void* into, std::size_t size, std::size_t count, void* source)
{
    auto& cursor = *static_cast<Cursor*>(source);
    if (size == 0) return 0;
    const std::size_t left = cursor.bytes.size() - cursor.at;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(into, cursor.bytes.data() + cursor.at, items * size);
    cursor.at += items * size;
    return items;
}

// Follows fseek: 0 on success, -1 with the cursor unmoved otherwise. With 100 bytes, an offset of
// -27 from the end gives 73, an offset of 0 gives 100, which is allowed, and 1 is refused.
int SeekBytes(void* source, ogg_int64_t offset, int whence)
{
    auto& cursor = *static_cast<Cursor*>(source);
    const auto size = static_cast<ogg_int64_t>(cursor.bytes.size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(cursor.at);
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    // Offsets come from the stream itself, so a damaged one must not overflow or leave the bytes.
    if ((offset > 0 && base > size - offset) || base + offset < 0) return -1;
    cursor.at = static_cast<std::size_t>(base + offset);
    return 0;
}

// The cast to long loses nothing, because Open turns away anything over half of what a long can
// hold.
long TellBytes(void* source) { return static_cast<long>(static_cast<Cursor*>(source)->at); }

// Each text is the rest of a sentence whose subject, "it", the callers put in front.
const char* VorbisErrorText(long code)
{
    switch (code) {
    case OV_EREAD: return "could not be read";
    case OV_ENOTVORBIS: return "holds no Vorbis data";
    case OV_EVERSION: return "has an unknown Vorbis version";
    case OV_EBADHEADER: return "has a damaged Vorbis header";
    case OV_EFAULT: return "made the decoder fail";
    case OV_HOLE: return "has a gap or damage in its data";
    case OV_EBADLINK: return "has a damaged link";
    case OV_EINVAL: return "has an invalid stream";
    default: return "is damaged";
    }
}

// Whether the bytes end with a whole Ogg page marked as the end of its stream. A file cut short
// ends inside a page, or after a page that is not the last; the library then quietly plays
// what there is.
bool EndsWithLastPage(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t HEADER = 27;
    // A page is a 27-byte header, up to 255 segment lengths and up to 255 bytes for each: 27 + 255
    // + 65025 = 65307, so the last page cannot start earlier than that from the end.
    constexpr std::size_t LONGEST_PAGE = HEADER + 255 + 255 * 255;
    constexpr std::uint8_t END_OF_STREAM = 0x04;
    if (bytes.size() < HEADER) return false;
    const std::size_t lowest = bytes.size() > LONGEST_PAGE ? bytes.size() - LONGEST_PAGE : 0;
    // Walks backwards from the last place a header still fits. The test comes before the
    // decrement, so 30 bytes try positions 3, 2, 1 and 0 without the unsigned index wrapping.
    for (std::size_t at = bytes.size() - HEADER + 1; at-- > lowest;) {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0 || bytes[at + 4] != 0) continue;
        const std::size_t segments = bytes[at + 26];
        if (at + HEADER + segments > bytes.size()) continue;
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += bytes[at + HEADER + i];
        // Sound data can contain "OggS" by chance, so a match counts only if its lengths add up to
        // exactly the last byte; otherwise the search goes on.
        if (at + HEADER + segments + body == bytes.size()) return (bytes[at + 5] & END_OF_STREAM) != 0;
    }
    return false;
}

} // namespace

bool VorbisDecoder::Recognises(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(std::span<const std::uint8_t> bytes, std::string& error)
{
    // The library keeps positions in a long; bigger files are not sounds of this game.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<long>::max() / 2)) {
        error = "file too large";
        return nullptr;
    }
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder());
    // The cursor must be filled before the open call, which already reads through it. The library
    // keeps its address, so the decoder has to stay where it is on the heap.
    decoder->_cursor.bytes = bytes;
    const ov_callbacks callbacks{&ReadBytes, &SeekBytes, nullptr, &TellBytes};
    const int status = ov_open_callbacks(&decoder->_cursor, &decoder->_file, nullptr, 0, callbacks);
    if (status != 0) {
        error = std::string("not a readable Ogg Vorbis stream: it ") + VorbisErrorText(status);
        return nullptr;
    }
    // From here the destructor releases the library's state, also on the error returns below.
    decoder->_open = true;
    const vorbis_info* info = ov_info(&decoder->_file, -1);
    if (!info || info->channels < 1 || info->rate < MIN_AUDIO_RATE || info->rate > MAX_AUDIO_RATE) {
        error = "unsupported channels or rate";
        return nullptr;
    }
    decoder->_fileChannels = info->channels;
    decoder->_outChannels = std::min(info->channels, 2);
    decoder->_rate = static_cast<int>(info->rate);
    // The stated length comes from the last page's position: a file cut short states what it has.
    const ogg_int64_t total = ov_pcm_total(&decoder->_file, -1);
    if (total < 0) {
        error = "its length cannot be read";
        return nullptr;
    }
    decoder->_frames = static_cast<std::int64_t>(total);
    decoder->_cutShort = !EndsWithLastPage(bytes);
    return decoder;
}

VorbisDecoder::~VorbisDecoder()
{
    if (_open) ov_clear(&_file);
}

std::optional<std::size_t> VorbisDecoder::Read(std::span<float> out, std::string& error)
{
    if (_failed) {
        error = "damaged data earlier in the stream";
        return std::nullopt;
    }
    const auto channels = static_cast<std::size_t>(_outChannels);
    // Never more than the stated length, whatever the pages say on the way.
    const std::size_t wanted = std::min<std::size_t>(out.size() / channels, static_cast<std::size_t>(_frames - _delivered));
    std::size_t written = 0;
    while (written < wanted) {
        float** pcm = nullptr;
        int link = 0;
        // Asking for at most 4096 frames at a time also keeps the count within an int.
        const int ask = static_cast<int>(std::min<std::size_t>(wanted - written, 4096));
        const long got = ov_read_float(&_file, &pcm, ask, &link);
        if (got == 0) break;
        const vorbis_info* info = got > 0 ? ov_info(&_file, link) : nullptr;
        // The format is checked before any sample is used, since a link with fewer channels would
        // have no pcm[c] to read. A gap, after which the library could carry on, ends the stream
        // here too.
        if (got < 0 || !info || info->channels != _fileChannels || info->rate != _rate) {
            _failed = true;
            error = got < 0 ? std::string("it ") + VorbisErrorText(got) : "its channels or rate change mid-stream";
            return std::nullopt;
        }
        for (long i = 0; i < got; ++i) {
            for (std::size_t c = 0; c < channels; ++c) {
                const float v = pcm[c][i];
                out[(written + static_cast<std::size_t>(i)) * channels + c] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            }
        }
        written += static_cast<std::size_t>(got);
    }
    _delivered += static_cast<std::int64_t>(written);
    return written;
}

bool VorbisDecoder::Rewind(std::string& error)
{
    if (_failed || ov_pcm_seek(&_file, 0) != 0) {
        _failed = true;
        error = "it cannot be played from its start again";
        return false;
    }
    // Read limits itself to the frames not yet delivered, so without this it would give nothing
    // after a rewind.
    _delivered = 0;
    return true;
}

} // namespace engine
