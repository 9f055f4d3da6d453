#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Read-only access to packaged files by path (an asset folder on desktop, the package on a phone).
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    virtual std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) const = 0;
    virtual bool Exists(const std::string& path) const = 0;
};

} // namespace engine
