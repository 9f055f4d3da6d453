/*
 * Picks the folder to offer pictures from by trying candidates in a fixed order, taking the first
 * that exists as a directory, and lists the newest pictures in a given folder. The environment is
 * read through a function passed in, so a caller can supply its own values.
 */
#include "game/app/PictureFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace PictureFolder {

namespace {

std::string Lowered(std::string text)
{
    // The cast matters where char is signed: tolower is undefined for negative values, which bytes
    // of a non-ASCII name would give.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of `XDG_PICTURES_DIR="..."` in a user-dirs file, "$HOME" expanded.
std::optional<std::filesystem::path> FromUserDirs(const std::filesystem::path& file, const std::string& home)
{
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The length check keeps the opening quote from passing as the closing one: the bare key
        // is 18 characters and ends in a quote, and the length computed below would wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With home "/home/me", "$HOME/Photos" becomes "/home/me/Photos"; 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        // The first well-formed line decides: a relative or empty value ends the search, and later
        // lines are not read.
        if (value.empty() || value.front() != '/') return std::nullopt;
        return std::filesystem::path(value);
    }
    return std::nullopt;
}

bool IsFolder(const std::filesystem::path& path)
{
    std::error_code error;
    // With the error code, a missing or unreachable path gives false instead of throwing.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::filesystem::path Find(const Environment& environment)
{
    const std::string home = environment("HOME").value_or("");
    if (const auto fromEnvironment = environment("XDG_PICTURES_DIR"); fromEnvironment && IsFolder(*fromEnvironment))
        return *fromEnvironment;
    const std::optional<std::string> config = environment("XDG_CONFIG_HOME");
    // An XDG_CONFIG_HOME that is set but empty counts as unset.
    const std::filesystem::path configFolder = config && !config->empty() ? std::filesystem::path(*config)
                                                                          : std::filesystem::path(home) / ".config";
    if (const auto fromFile = FromUserDirs(configFolder / "user-dirs.dirs", home); fromFile && IsFolder(*fromFile))
        return *fromFile;
    if (IsFolder(std::filesystem::path(home) / "Pictures")) return std::filesystem::path(home) / "Pictures";
    // The last resort is returned unchecked, and is an empty path when HOME is unset.
    return home;
}

std::vector<std::filesystem::path> Pictures(const std::filesystem::path& folder, std::size_t limit)
{
    struct Found {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
    };
    std::vector<Found> found;
    std::error_code error;
    // A folder that cannot be opened gives an iterator already at its end, so the list comes back
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = Lowered(entry.path().extension().string());
        if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") continue;
        std::error_code entryError;
        if (!entry.is_regular_file(entryError)) continue;
        // When the time cannot be read, the call returns the earliest possible time, so that file
        // sorts last.
        found.push_back({entry.path(), entry.last_write_time(entryError)});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Files with equal times are ordered by path, which keeps the list the same from run to
        // run.
        return a.time != b.time ? a.time > b.time : a.path < b.path;
    });
    std::vector<std::filesystem::path> pictures;
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) pictures.push_back(found[i].path);
    return pictures;
}

} // namespace PictureFolder
