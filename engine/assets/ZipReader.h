#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLimits.h"

namespace engine {

// Reads a ZIP archive held in memory, never touching the disk. Opening checks the whole
// central directory against the limits and refuses the archive when any entry is unsafe:
// too many entries, an entry or the total too large, a suspicious compression ratio, a
// name that is empty or holds "..", an absolute path, a backslash or a NUL, a duplicate
// name, encryption, or a compression method other than stored or deflate.
class ZipReader {
public:
    struct Entry {
        std::string Name;
        std::uint64_t Size = 0;
        std::uint64_t CompressedSize = 0;
        std::uint64_t Index = 0;
    };

    // None and a warning naming `nameForMessages` when the bytes are not a safe archive.
    // The reader keeps its own copy of the bytes.
    static std::unique_ptr<ZipReader> Open(std::vector<std::uint8_t> bytes, const AssetLimits& limits,
        const std::string& nameForMessages);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // File entries in archive order (directory entries are left out).
    const std::vector<Entry>& Entries() const { return _entries; }
    const Entry* Find(std::string_view name) const;
    // The entry's uncompressed bytes, checked against its declared size and CRC; none and
    // a warning when it cannot be read.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name) const;

    // True when `name` is a plain relative entry name we accept.
    static bool IsSafeName(std::string_view name);

private:
    struct Handle;
    ZipReader() = default;

    std::vector<std::uint8_t> _bytes;
    std::unique_ptr<Handle> _handle;
    std::vector<Entry> _entries;
    std::string _nameForMessages;
};

} // namespace engine
