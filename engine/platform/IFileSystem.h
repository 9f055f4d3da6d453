#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Read-only access to the game's data files by path. Every read of game data goes through
// one (see GameFiles): the disk on the desktop, an in-memory tree in tests, a phone's asset
// manager or the browser's preloaded files elsewhere. Paths are the ones the engine composes
// from its data roots ("data/Resources/Audio/kids_ok.ogg"), with '/' between parts; the disk
// opens them as they are, another implementation maps them onto its own store.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    // The whole file when it exists and holds at most `maxBytes`; otherwise none, and
    // `error` (when given) says why ("no such file", "it is larger than ...").
    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::uint64_t maxBytes,
        std::string* error = nullptr) const = 0;
    // True for a file that ReadFile could open (not a folder).
    virtual bool IsFile(const std::string& path) const = 0;
    // The paths of every file below `folder`, sub-folders included, in no set order; empty
    // when there is no such folder.
    virtual std::vector<std::string> ListFiles(const std::string& folder) const = 0;
};

} // namespace engine
