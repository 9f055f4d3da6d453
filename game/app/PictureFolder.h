#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where a desktop keeps the user's pictures, for the grown-ups' photo list: the folder the
// desktop's user-dirs file names (XDG_PICTURES_DIR, from the environment or
// $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Pictures, else the home folder. Only "$HOME" is
// expanded in the file's value, as its format allows; nothing runs a shell.
namespace PictureFolder {

// Reads an environment variable; none when it is unset.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
std::optional<std::string> ProcessEnvironment(const std::string& name);

std::filesystem::path Find(const Environment& environment = ProcessEnvironment);

// The JPEG and PNG files directly in `folder`, newest first, at most `limit`.
std::vector<std::filesystem::path> Pictures(const std::filesystem::path& folder, std::size_t limit);

} // namespace PictureFolder
