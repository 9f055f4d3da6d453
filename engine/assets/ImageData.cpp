#include "engine/assets/ImageData.h"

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
