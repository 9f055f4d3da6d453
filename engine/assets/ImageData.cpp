#include "engine/assets/ImageData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the first chunk: length (4), type (4), 13 bytes of IHDR data, CRC (4).
constexpr std::size_t IHDR_END = 8 + 4 + 4 + 13 + 4;

std::uint32_t ReadBigEndian32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

} // namespace

std::optional<PngHeader> ReadPngHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < IHDR_END) return std::nullopt;
    if (std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) != 0) return std::nullopt;
    const std::uint8_t* chunk = bytes.data() + 8;
    if (ReadBigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t width = ReadBigEndian32(chunk + 8);
    const std::uint32_t height = ReadBigEndian32(chunk + 12);
    // PNG caps sides at 2^31 - 1; zero is invalid.
    constexpr std::uint32_t maxSide = std::uint32_t(std::numeric_limits<std::int32_t>::max());
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) return std::nullopt;
    PngHeader header;
    header.Width = int(width);
    header.Height = int(height);
    header.BitDepth = chunk[16];
    header.ColorType = chunk[17];
    return header;
}

namespace {

int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The common case, 8-bit RGB or RGBA without interlacing or a transparency key, decoded
// straight into the result: the zlib stream is inflated into the output buffer and the
// rows are unfiltered in place. This touches a third of the memory the general decoder
// does, which is most of the time on a fresh allocation. None means "not handled here";
// the general decoder then gives the answer, so both paths accept the same files.
// True when every chunk up to IEND (or the end of the data) lies inside the data. The
// general decoder grows its buffer to whatever length a chunk claims, so a few bytes
// claiming a gigabyte-long chunk would cost a gigabyte before failing.
bool ChunksFitTheData(std::span<const std::uint8_t> bytes)
{
    std::size_t at = 8;
    // The decoder acts on a chunk once it has read its length and type (8 bytes).
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian32(bytes.data() + at);
        // The end marker stops the decoder, whatever follows it.
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) return false;
        at += 12 + std::size_t(length);
    }
    // Fewer than 8 leftover bytes hold no chunk header, so nothing acts on them.
    return true;
}

std::optional<ImageData> DecodeSimplePng(std::span<const std::uint8_t> bytes, const PngHeader& header)
{
    if (header.BitDepth != 8 || (header.ColorType != 2 && header.ColorType != 6)) return std::nullopt;
    const std::uint8_t* ihdr = bytes.data() + 16;
    if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0) return std::nullopt; // methods, interlace
    const std::size_t channels = header.ColorType == 6 ? 4 : 3;
    const std::size_t width = std::size_t(header.Width);
    const std::size_t height = std::size_t(header.Height);
    const std::size_t stride = width * channels;

    std::vector<std::uint8_t> compressed;
    std::size_t at = IHDR_END;
    bool ended = false;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian32(bytes.data() + at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::uint8_t* data = type + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        } else if (std::memcmp(type, "tRNS", 4) == 0 || !(type[0] & 0x20)) {
            // A colour key, or a critical chunk we do not know: leave it to the general path.
            return std::nullopt;
        }
        at += 12 + std::size_t(length);
    }
    if (!ended || compressed.empty()) return std::nullopt;

    const std::size_t rawSize = height * (stride + 1);
    const std::size_t outSize = width * height * 4;
    if (rawSize > std::size_t(std::numeric_limits<int>::max()) ||
        compressed.size() > std::size_t(std::numeric_limits<int>::max()))
        return std::nullopt;
    std::vector<std::uint8_t> pixels(std::max(rawSize, outSize));
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(pixels.data()), int(rawSize),
        reinterpret_cast<const char*>(compressed.data()), int(compressed.size()));
    if (got < 0 || std::size_t(got) != rawSize) return std::nullopt;

    // Row r starts at r * (stride + 1) with its filter byte and moves to r * stride; the
    // previous row is final by then, and the move never overwrites unread data.
    std::uint8_t* out = pixels.data();
    const std::vector<std::uint8_t> zeroRow(stride, 0);
    const std::size_t bpp = channels;
    for (std::size_t r = 0; r < height; ++r) {
        const std::uint8_t filter = out[r * (stride + 1)];
        std::uint8_t* row = out + r * stride;
        std::memmove(row, out + r * (stride + 1) + 1, stride);
        // The row above the first one counts as zeros; the first pixel has zeros to its left.
        const std::uint8_t* prev = r > 0 ? row - stride : zeroRow.data();
        switch (filter) {
        case 0: break;
        case 1:
            for (std::size_t i = bpp; i < stride; ++i) row[i] = std::uint8_t(row[i] + row[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < stride; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i) row[i] = std::uint8_t(row[i] + (prev[i] >> 1));
            for (std::size_t i = bpp; i < stride; ++i) row[i] = std::uint8_t(row[i] + ((row[i - bpp] + prev[i]) >> 1));
            break;
        case 4:
            for (std::size_t i = 0; i < bpp; ++i) row[i] = std::uint8_t(row[i] + prev[i]);
            for (std::size_t i = bpp; i < stride; ++i) {
                row[i] = std::uint8_t(row[i] + Paeth(row[i - bpp], prev[i], prev[i - bpp]));
            }
            break;
        default: return std::nullopt;
        }
    }
    if (channels == 3) {
        // Widen to RGBA from the last pixel backwards, so no source byte is overwritten first.
        for (std::size_t p = width * height; p-- > 0;) {
            out[p * 4 + 3] = 255;
            out[p * 4 + 2] = out[p * 3 + 2];
            out[p * 4 + 1] = out[p * 3 + 1];
            out[p * 4 + 0] = out[p * 3 + 0];
        }
    }
    pixels.resize(outSize);
    ImageData image;
    image.Width = header.Width;
    image.Height = header.Height;
    image.Pixels = std::move(pixels);
    return image;
}

} // namespace

std::optional<ImageData> DecodePngQuietly(std::span<const std::uint8_t> bytes, const AssetLimits& limits,
    std::string& error)
{
    const std::optional<PngHeader> header = ReadPngHeader(bytes);
    if (!header) {
        error = "is not a readable PNG image";
        return std::nullopt;
    }
    if (header->Width > limits.MaxImageSide || header->Height > limits.MaxImageSide ||
        std::uint64_t(header->Width) * std::uint64_t(header->Height) > limits.MaxImagePixels) {
        error = "is too large (" + std::to_string(header->Width) + "x" + std::to_string(header->Height) +
            ", at most " + std::to_string(limits.MaxImageSide) + " per side)";
        return std::nullopt;
    }
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) {
        error = "has too many bytes";
        return std::nullopt;
    }

    if (!ChunksFitTheData(bytes)) {
        error = "is damaged (a chunk runs past the end of the file)";
        return std::nullopt;
    }
    if (std::optional<ImageData> simple = DecodeSimplePng(bytes, *header)) return simple;

    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channelsInFile, 4);
    if (!pixels) {
        // stbi_failure_reason() is a shared global; a fixed text keeps threads apart.
        error = "could not be decoded (damaged or unsupported PNG data)";
        return std::nullopt;
    }
    // The decoder reads the same header, so this only fails on a decoder disagreement.
    if (width != header->Width || height != header->Height) {
        stbi_image_free(pixels);
        error = "decoded to a size other than its header gives";
        return std::nullopt;
    }
    ImageData image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<ImageData> DecodePng(std::span<const std::uint8_t> bytes, const AssetLimits& limits,
    const std::string& nameForMessages)
{
    std::string error;
    std::optional<ImageData> image = DecodePngQuietly(bytes, limits, error);
    if (!image) {
        std::string text = "DecodePng: ";
        if (!nameForMessages.empty()) text += "'" + nameForMessages + "' ";
        Log::Warning(text + error);
    }
    return image;
}

} // namespace engine
