/*
 * Checks the structure of a font file or collection from its raw bytes, without decoding any glyph
 * data. A collection's face list is checked first and gives the offset of the wanted face's table
 * directory; a single font's directory starts at offset 0. Both paths end in the same directory
 * check, and error is written only on failure. Each size check must stay ahead of the reads it
 * covers, since the read helpers check no bounds.
 */
#include "engine/render/text/FontFileCheck.h"

#include <cstring>

namespace engine {

namespace {

// Big-endian, whatever the host: bytes 00 01 00 00 give 0x00010000. The caller makes sure that at
// + 3 lies inside b.
std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t((b[at] << 8) | b[at + 1]);
}

constexpr std::size_t FONT_HEADER_BYTES = 12;   // version, table count, search fields
constexpr std::size_t TABLE_RECORD_BYTES = 16;  // tag, checksum, offset, length
constexpr std::size_t COLLECTION_HEADER_BYTES = 12; // 'ttcf', version, face count
// Far more than any real collection holds; a larger count is damage.
constexpr std::uint32_t MAX_FACES = 4096;

// The face's table directory at `offset`: every table within the file.
bool TablesFit(std::span<const std::uint8_t> bytes, std::size_t offset, std::string& error)
{
    // The first test keeps the unsigned subtraction from wrapping when a collection's offset
    // points past the end.
    if (offset > bytes.size() || bytes.size() - offset < FONT_HEADER_BYTES) {
        error = "is not a font file (no table directory)";
        return false;
    }
    const std::uint32_t version = Read32(bytes, offset);
    // TrueType outlines (1.0 or 'true') or compact outlines ('OTTO').
    if (version != 0x00010000u && std::memcmp(&bytes[offset], "true", 4) != 0 &&
        std::memcmp(&bytes[offset], "OTTO", 4) != 0) {
        error = "is not a font file";
        return false;
    }
    const std::size_t tables = Read16(bytes, offset + 4);
    if (tables == 0) {
        error = "is not a font file (no tables)";
        return false;
    }
    // Dividing the space left gives the whole records that fit: 100 bytes at offset 0 hold (100 -
    // 12) / 16 = 5, so a count of 6 fails.
    if ((bytes.size() - offset - FONT_HEADER_BYTES) / TABLE_RECORD_BYTES < tables) {
        error = "is truncated (its table directory runs past the end of the file)";
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = offset + FONT_HEADER_BYTES + i * TABLE_RECORD_BYTES;
        // Table offsets count from the start of the file, in a collection too. The 64-bit sum of
        // two 32-bit values cannot wrap.
        const std::uint64_t start = Read32(bytes, record + 8);
        const std::uint64_t length = Read32(bytes, record + 12);
        if (start + length > bytes.size()) {
            const std::string tag(reinterpret_cast<const char*>(&bytes[record]), 4);
            error = "is truncated (table '" + tag + "' ends past the end of the file)";
            return false;
        }
    }
    return true;
}

} // namespace

int CheckFontFile(std::span<const std::uint8_t> bytes, int faceIndex, std::string& error)
{
    if (bytes.size() >= COLLECTION_HEADER_BYTES && std::memcmp(bytes.data(), "ttcf", 4) == 0) {
        const std::uint32_t faces = Read32(bytes, 8);
        if (faces == 0 || faces > MAX_FACES || (bytes.size() - COLLECTION_HEADER_BYTES) / 4 < faces) {
            error = "is damaged (its face list does not fit the file)";
            return 0;
        }
        if (faceIndex < 0 || std::uint32_t(faceIndex) >= faces) {
            error = "has no face " + std::to_string(faceIndex);
            return 0;
        }
        const std::size_t offset = Read32(bytes, COLLECTION_HEADER_BYTES + 4 * std::size_t(faceIndex));
        return TablesFit(bytes, offset, error) ? int(faces) : 0;
    }
    if (faceIndex != 0) {
        error = "has no face " + std::to_string(faceIndex);
        return 0;
    }
    return TablesFit(bytes, 0, error) ? 1 : 0;
}

} // namespace engine
