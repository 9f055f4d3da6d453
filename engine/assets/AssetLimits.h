#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Caps applied to everything read from disk or from an archive, so that a broken or
// hostile file costs a warning instead of memory, time or a crash. The defaults are
// far above what the game's own content needs.
struct AssetLimits {
    // Most entries an archive may list.
    std::size_t MaxEntries = 4096;
    // Largest uncompressed size of one entry, and of all entries together.
    std::uint64_t MaxEntryBytes = 64ull * 1024 * 1024;
    std::uint64_t MaxTotalBytes = 256ull * 1024 * 1024;
    // Largest uncompressed/compressed ratio of an entry; entries below
    // RATIO_CHECK_FLOOR bytes are exempt because tiny files compress unpredictably.
    std::uint64_t MaxCompressionRatio = 200;
    // Largest file read whole into memory (an archive or a resource).
    std::uint64_t MaxFileBytes = 256ull * 1024 * 1024;
    // Longest image side in pixels and most pixels in one image (checked against the
    // header before anything is allocated; 128 MiB once decoded to RGBA).
    int MaxImageSide = 8192;
    std::uint64_t MaxImagePixels = 8192ull * 4096;
    // Most decoded pixel bytes one archive may produce across all its textures.
    std::uint64_t MaxDecodedBytes = 512ull * 1024 * 1024;

    static constexpr std::uint64_t RATIO_CHECK_FLOOR = 64 * 1024;
};

} // namespace engine
