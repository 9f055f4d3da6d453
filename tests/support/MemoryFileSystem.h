/*
 * Serves file reads and listings from a sorted map of full path to bytes, which a test fills
 * beforehand; folders exist only as prefixes of the paths.
 */
#pragma once

#include "engine/platform/IFileSystem.h"

#include <map>

namespace test {

// Game data held in memory by path, for tests that want a data tree without a folder on
// disk; set it with engine::GameFiles::Set.
class MemoryFileSystem final : public engine::IFileSystem {
public:
    // Adding a path again replaces its bytes.
    void Add(const std::string& path, std::vector<std::uint8_t> bytes) { _files[path] = std::move(bytes); }
    void Add(const std::string& path, const std::string& text) { Add(path, std::vector<std::uint8_t>(text.begin(), text.end())); }

    std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::uint64_t maxBytes,
        std::string* error = nullptr) const override
    {
        const auto it = _files.find(path);
        // The missing case must be tested first, as the end iterator has no size to read. A file
        // of exactly maxBytes is still accepted.
        const char* why = it == _files.end() ? "no such file" : it->second.size() > maxBytes ? "it is too large" : nullptr;
        if (why) {
            if (error) *error = why;
            return std::nullopt;
        }
        return it->second;
    }
    bool IsFile(const std::string& path) const override { return _files.contains(path); }
    std::vector<std::string> ListFiles(const std::string& folder) const override
    {
        // The added slash keeps "a" from matching "ab/x". An empty folder matches every path.
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        std::vector<std::string> found;
        for (const auto& [path, bytes] : _files) {
            // Files in nested folders are listed too, with their full paths.
            if (path.compare(0, prefix.size(), prefix) == 0) found.push_back(path);
        }
        return found;
    }

private:
    std::map<std::string, std::vector<std::uint8_t>> _files;
};

} // namespace test
