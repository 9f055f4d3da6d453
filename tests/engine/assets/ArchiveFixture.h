#pragma once

// Builds small ZIP archives and PNG images in memory for the asset reader tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <stb_image_write.h>
#include <zip.h>

namespace fixture {

using Bytes = std::vector<std::uint8_t>;

struct ZipEntry {
    std::string Name;
    Bytes Data;
    zip_int32_t Method = ZIP_CM_DEFLATE;
};

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes MakeZip(const std::vector<ZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const ZipEntry& e : entries) {
        // The source must not free our data; it is copied at zip_close.
        zip_source_t* data = zip_source_buffer(archive, e.Data.data(), e.Data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, e.Name.c_str(), data, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), e.Method, 0);
    }
    zip_close(archive);
    Bytes out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    out.resize(std::size_t(size));
    zip_source_read(buffer, out.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// Overwrites a little-endian 16-bit field at `offset` within every local header
// ("PK\3\4") or every central-directory record ("PK\1\2").
inline void PatchHeaders(Bytes& zip, bool central, std::size_t offset, std::uint16_t value)
{
    const std::uint8_t sig[4] = {'P', 'K', std::uint8_t(central ? 1 : 3), std::uint8_t(central ? 2 : 4)};
    for (std::size_t i = 0; i + offset + 2 <= zip.size(); ++i) {
        if (std::memcmp(&zip[i], sig, 4) == 0) {
            zip[i + offset] = std::uint8_t(value & 0xff);
            zip[i + offset + 1] = std::uint8_t(value >> 8);
        }
    }
}

// Sets the compression method and the flags of every entry in both header kinds.
inline void PatchMethod(Bytes& zip, std::uint16_t method)
{
    PatchHeaders(zip, false, 8, method);
    PatchHeaders(zip, true, 10, method);
}

inline void PatchFlags(Bytes& zip, std::uint16_t flags)
{
    PatchHeaders(zip, false, 6, flags);
    PatchHeaders(zip, true, 8, flags);
}

// Replaces every occurrence of `from` by `to` (same length) in the archive bytes: used to
// forge entry names that libzip itself would not write.
inline void ReplaceAll(Bytes& zip, const std::string& from, const std::string& to)
{
    for (std::size_t i = 0; i + from.size() <= zip.size(); ++i) {
        if (std::memcmp(&zip[i], from.data(), from.size()) == 0) std::memcpy(&zip[i], to.data(), to.size());
    }
}

// A PNG of the given size; each pixel's colour encodes its position so tests can tell
// which part of an image a sprite shows.
inline Bytes MakePng(int width, int height, int channels = 4)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels)];
            for (int c = 0; c < channels; ++c) p[c] = std::uint8_t(c == 0 ? x : c == 1 ? y : c == 2 ? 200 : 255);
        }
    }
    Bytes out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* o = static_cast<Bytes*>(context);
            const auto* b = static_cast<const std::uint8_t*>(data);
            o->insert(o->end(), b, b + size);
        },
        &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

} // namespace fixture
