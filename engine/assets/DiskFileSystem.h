#pragma once

#include "engine/platform/IFileSystem.h"

namespace engine {

// The game's data files on the local disk, opened by the paths they are asked for.
class DiskFileSystem final : public IFileSystem {
public:
    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::uint64_t maxBytes,
        std::string* error = nullptr) const override;
    bool IsFile(const std::string& path) const override;
    std::vector<std::string> ListFiles(const std::string& folder) const override;
};

} // namespace engine
