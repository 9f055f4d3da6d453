/*
 * Works out from a JPEG's Exif block how its picture must be turned, then moves the pixels to
 * match. ReadExifOrientation steps through the TIFF header and first directory with TiffReader,
 * whose reads return false when they would pass the end, and each such failure yields Upright.
 * ApplyOrientation takes the resulting value separately and copies pixel by pixel into a new
 * image.
 */
#include "engine/photo/ExifOrientation.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

constexpr std::uint16_t ORIENTATION_TAG = 0x0112;
constexpr std::uint16_t TYPE_SHORT = 3;
constexpr std::size_t IFD_ENTRY_BYTES = 12;

// Reads 16- and 32-bit numbers of a TIFF structure in its own byte order, never past its end.
struct TiffReader {
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    bool Read16(std::size_t at, std::uint16_t& out) const
    {
        // The first test keeps the subtraction from wrapping below zero; adding 2 to a huge offset
        // taken from the file could itself overflow.
        if (at > bytes.size() || bytes.size() - at < 2) return false;
        const std::uint8_t* p = bytes.data() + at;
        out = bigEndian ? std::uint16_t((p[0] << 8) | p[1]) : std::uint16_t((p[1] << 8) | p[0]);
        return true;
    }

    bool Read32(std::size_t at, std::uint32_t& out) const
    {
        if (at > bytes.size() || bytes.size() - at < 4) return false;
        const std::uint8_t* p = bytes.data() + at;
        out = bigEndian ? (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]
                        : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        return true;
    }
};

} // namespace

Orientation ReadExifOrientation(std::span<const std::uint8_t> app1)
{
    constexpr std::uint8_t EXIF_HEADER[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The 8 extra bytes are the TIFF header: byte order, magic number and directory offset. They
    // also keep the two-byte comparisons below within the data.
    if (app1.size() < sizeof EXIF_HEADER + 8 || std::memcmp(app1.data(), EXIF_HEADER, sizeof EXIF_HEADER) != 0)
        return Orientation::Upright;
    // TIFF offsets count from the byte-order mark, so dropping the Exif prefix lets them serve
    // directly as indices.
    TiffReader tiff{app1.subspan(sizeof EXIF_HEADER)};
    if (std::memcmp(tiff.bytes.data(), "MM", 2) == 0) tiff.bigEndian = true;
    else if (std::memcmp(tiff.bytes.data(), "II", 2) != 0) return Orientation::Upright;
    std::uint16_t magic = 0;
    std::uint32_t firstDirectory = 0;
    if (!tiff.Read16(2, magic) || magic != 42 || !tiff.Read32(4, firstDirectory)) return Orientation::Upright;
    // The tag lives in the first directory; the others (thumbnail, sub-directories) are not read.
    std::uint16_t entries = 0;
    if (!tiff.Read16(firstDirectory, entries)) return Orientation::Upright;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries follow the two-byte count: with the directory at 8, entry 1 starts at 8 + 2 + 12
        // = 22.
        const std::size_t entry = std::size_t(firstDirectory) + 2 + std::size_t(i) * IFD_ENTRY_BYTES;
        std::uint16_t tag = 0, type = 0, value = 0;
        std::uint32_t count = 0;
        // A single SHORT fills the first two bytes of the value field in either byte order, hence
        // Read16 at offset 8.
        if (!tiff.Read16(entry, tag) || !tiff.Read16(entry + 2, type) || !tiff.Read32(entry + 4, count) ||
            !tiff.Read16(entry + 8, value))
            return Orientation::Upright;
        if (tag != ORIENTATION_TAG) continue;
        // The range check makes the cast below yield a named enumerator.
        if (type != TYPE_SHORT || count != 1 || value < 1 || value > 8) return Orientation::Upright;
        return Orientation(value);
    }
    return Orientation::Upright;
}

ImageData ApplyOrientation(ImageData image, Orientation orientation)
{
    if (orientation == Orientation::Upright || image.Empty()) return image;
    const int w = image.Width;
    const int h = image.Height;
    // Relies on the enum's order: values 5 to 8 exchange width and height.
    const bool swapsSides = orientation >= Orientation::Transposed;
    ImageData turned;
    turned.Width = swapsSides ? h : w;
    turned.Height = swapsSides ? w : h;
    turned.Pixels.resize(image.Pixels.size());
    const std::uint8_t* from = image.Pixels.data();
    std::uint8_t* to = turned.Pixels.data();
    // For every source pixel (x, y), where it lands in the upright picture.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            switch (orientation) {
            case Orientation::Mirrored: tx = w - 1 - x; break;
            case Orientation::HalfTurn: tx = w - 1 - x; ty = h - 1 - y; break;
            case Orientation::Flipped: ty = h - 1 - y; break;
            case Orientation::Transposed: tx = y; ty = x; break;
            // In a 3x2 picture, pixel (0, 0) lands at (1, 0), the top right of the 2x3 result.
            case Orientation::QuarterClockwise: tx = h - 1 - y; ty = x; break;
            case Orientation::Transversed: tx = h - 1 - y; ty = w - 1 - x; break;
            case Orientation::QuarterAnticlockwise: tx = y; ty = w - 1 - x; break;
            case Orientation::Upright: break;
            }
            // The target row stride is the turned width, the source's the original one.
            std::memcpy(to + (std::size_t(ty) * std::size_t(turned.Width) + std::size_t(tx)) * 4,
                from + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4, 4);
        }
    }
    return turned;
}

} // namespace engine
