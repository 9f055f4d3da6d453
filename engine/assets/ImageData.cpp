#include "engine/assets/ImageData.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>

#include <png.h>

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

// True when every chunk up to IEND (or the end of the data) lies inside the data. A
// decoder that grows its buffer to whatever length a chunk claims would spend a gigabyte
// on a few bytes claiming a gigabyte-long chunk before failing. Also sums the IDAT
// lengths, which bound how many pixels the file can possibly hold.
bool ChunksFitTheData(std::span<const std::uint8_t> bytes, std::uint64_t& compressedBytes)
{
    compressedBytes = 0;
    std::size_t at = 8;
    // A decoder acts on a chunk once it has read its length and type (8 bytes).
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = ReadBigEndian32(bytes.data() + at);
        // The end marker stops the decoder, whatever follows it.
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) return false;
        if (std::memcmp(bytes.data() + at + 4, "IDAT", 4) == 0) compressedBytes += length;
        at += 12 + std::size_t(length);
    }
    // Fewer than 8 leftover bytes hold no chunk header, so nothing acts on them.
    return true;
}

int ChannelsOf(int colorType)
{
    switch (colorType) {
    case 0: return 1; // grey
    case 2: return 3; // RGB
    case 3: return 1; // palette index
    case 4: return 2; // grey and alpha
    case 6: return 4; // RGBA
    default: return 0;
    }
}

// Deflate cannot expand data by more than about 1032 to 1 (a 258-byte match in two bits),
// so compressed data this short cannot fill the rows the header declares. Checked before
// anything is allocated for the pixels: a 69-byte file declaring 8192x8192 costs nothing.
bool CompressedDataCanHoldThePixels(const PngHeader& header, std::uint64_t compressedBytes)
{
    constexpr std::uint64_t MAX_DEFLATE_RATIO = 1032;
    constexpr std::uint64_t STREAM_OVERHEAD = 64; // zlib header, block headers, checksum
    const std::uint64_t bitsPerPixel = std::uint64_t(ChannelsOf(header.ColorType)) * std::uint64_t(header.BitDepth);
    // Each row holds its filter byte and its pixels rounded up to whole bytes; an
    // interlaced file holds at least as many bytes.
    const std::uint64_t rowBytes = 1 + (std::uint64_t(header.Width) * bitsPerPixel + 7) / 8;
    const std::uint64_t rawBytes = rowBytes * std::uint64_t(header.Height);
    return (compressedBytes + STREAM_OVERHEAD) * MAX_DEFLATE_RATIO >= rawBytes;
}

// What the decoder reads from and where it leaves its error message. libpng reports an
// error by a jump out of its calls, so everything it touches lives here, in plain data.
struct PngJob {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char message[160] = {};
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t count)
{
    auto& job = *static_cast<PngJob*>(png_get_io_ptr(png));
    if (job.size - job.at < count) png_error(png, "the file ends early");
    std::memcpy(out, job.bytes + job.at, count);
    job.at += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto& job = *static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job.message, sizeof job.message, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// One row of RGB pixels as RGBA with full alpha. A pixel is stored as one 32-bit word rather
// than four bytes, which makes the widening about three times cheaper.
void WidenRgbRow(const std::uint8_t* rgb, std::uint8_t* rgba, std::size_t width)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t p = 0; p < width; ++p, rgb += 3, rgba += 4) {
            const std::uint32_t pixel =
                std::uint32_t(rgb[0]) | std::uint32_t(rgb[1]) << 8 | std::uint32_t(rgb[2]) << 16 | 0xFF000000u;
            std::memcpy(rgba, &pixel, 4);
        }
    } else {
        for (std::size_t p = 0; p < width; ++p, rgb += 3, rgba += 4) {
            rgba[0] = rgb[0];
            rgba[1] = rgb[1];
            rgba[2] = rgb[2];
            rgba[3] = 255;
        }
    }
}

// Decodes into `pixels` (width * height * 4 bytes, allocated by the caller) as 8-bit RGBA;
// `rgbRow` (width * 3 bytes) holds one row of a plain RGB picture on its way there. No object
// with a destructor is made between the setjmp and the decoder's calls, since an error comes
// back through longjmp.
bool DecodeRgba(PngJob& job, const PngHeader& header, int maxSide, std::uint8_t* pixels, std::uint8_t* rgbRow)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The same caps inside the decoder; ancillary chunks (text, profiles) get a small budget.
    constexpr png_alloc_size_t ANCILLARY_CHUNK_BYTES = 1024 * 1024;
    png_set_user_limits(png, png_uint_32(maxSide), png_uint_32(maxSide));
    png_set_chunk_malloc_max(png, ANCILLARY_CHUNK_BYTES);
    png_set_chunk_cache_max(png, 128);
    png_set_read_fn(png, &job, ReadFromMemory);
    // Checksums guard against transmission errors, not hostile files (the decoder checks every
    // length itself); skipping them saves a tenth of the decoding time.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const auto width = std::size_t(header.Width);
    if (png_get_image_width(png, info) != png_uint_32(header.Width) ||
        png_get_image_height(png, info) != png_uint_32(header.Height))
        png_error(png, "decoded to a size other than its header gives");
    // Every format is widened to 8-bit RGBA. Rows of a plain RGB picture (the motifs) are
    // decoded into a small row buffer that stays in the cache and widened from there, which
    // is cheaper than the decoder's own filler; interlaced ones need their rows kept between
    // passes, so they take the filler.
    const bool plainRgb = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8 &&
                          !png_get_valid(png, info, PNG_INFO_tRNS) &&
                          png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
    // A plain RGB picture needs no transform of the decoder's, so each row skips them.
    if (!plainRgb) {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width * (plainRgb ? 3 : 4)) png_error(png, "unexpected row layout");
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < header.Height; ++y) {
            std::uint8_t* row = pixels + std::size_t(y) * width * 4;
            if (!plainRgb) {
                png_read_row(png, row, nullptr);
                continue;
            }
            png_read_row(png, rgbRow, nullptr);
            WidenRgbRow(rgbRow, row, width);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

std::optional<PngHeader> CheckPng(std::span<const std::uint8_t> bytes, const AssetLimits& limits, std::string& error)
{
    const std::optional<PngHeader> header = ReadPngHeader(bytes);
    if (!header) {
        error = "is not a readable PNG image";
        return std::nullopt;
    }
    if (header->Width > limits.MaxImageSide || header->Height > limits.MaxImageSide ||
        std::uint64_t(header->Width) * std::uint64_t(header->Height) > limits.MaxImagePixels) {
        error = "is too large (" + std::to_string(header->Width) + "x" + std::to_string(header->Height) +
            ", at most " + std::to_string(limits.MaxImageSide) + " per side and " +
            std::to_string(limits.MaxImagePixels) + " pixels)";
        return std::nullopt;
    }
    if (ChannelsOf(header->ColorType) == 0) {
        error = "is damaged (unknown colour type " + std::to_string(header->ColorType) + ")";
        return std::nullopt;
    }
    std::uint64_t compressedBytes = 0;
    if (!ChunksFitTheData(bytes, compressedBytes)) {
        error = "is damaged (a chunk runs past the end of the file)";
        return std::nullopt;
    }
    if (!CompressedDataCanHoldThePixels(*header, compressedBytes)) {
        error = "is damaged (" + std::to_string(compressedBytes) + " bytes of image data cannot hold " +
            std::to_string(header->Width) + "x" + std::to_string(header->Height) + " pixels)";
        return std::nullopt;
    }
    return header;
}

std::optional<ImageData> DecodePngQuietly(std::span<const std::uint8_t> bytes, const AssetLimits& limits,
    std::string& error)
{
    const std::optional<PngHeader> header = CheckPng(bytes, limits, error);
    if (!header) return std::nullopt;
    const std::uint64_t decodedBytes = std::uint64_t(header->Width) * std::uint64_t(header->Height) * 4;

    ImageData image;
    // Decoded straight into the final buffer: no copy afterwards.
    image.Pixels.resize(decodedBytes);
    std::vector<std::uint8_t> rgbRow(std::size_t(header->Width) * 3);
    PngJob job;
    job.bytes = bytes.data();
    job.size = bytes.size();
    if (!DecodeRgba(job, *header, limits.MaxImageSide, image.Pixels.data(), rgbRow.data())) {
        error = std::string("could not be decoded (") + (job.message[0] ? job.message : "out of memory") + ")";
        return std::nullopt;
    }
    image.Width = header->Width;
    image.Height = header->Height;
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
