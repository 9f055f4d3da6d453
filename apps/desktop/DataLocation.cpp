#include "DataLocation.h"

#include <system_error>

namespace {

// From the executable's folder to the installed data folder: the build defines
// LURV_INSTALL_DATA_FROM_BIN from its install folders (relative, so an installation under any
// prefix finds its data).
constexpr const char* INSTALLED_CANDIDATE = LURV_INSTALL_DATA_FROM_BIN;

// From the executable's folder to the build tree's data folder: the desktop app is built two
// levels below it (apps/desktop/), other executables one or none.
constexpr const char* BUILD_TREE_CANDIDATES[] = {"../../data", "../data", "data"};

} // namespace

std::filesystem::path DataLocation::Find(const std::string& option, const std::filesystem::path& executableDir,
                                         const std::filesystem::path& workingDir)
{
    if (!option.empty()) {
        const std::filesystem::path given(option);
        return (given.is_absolute() ? given : workingDir / given).lexically_normal();
    }
    const std::filesystem::path installed = (executableDir / INSTALLED_CANDIDATE).lexically_normal();
    if (HoldsData(installed)) return installed;
    for (const char* relative : BUILD_TREE_CANDIDATES) {
        const std::filesystem::path candidate = (executableDir / relative).lexically_normal();
        if (HoldsData(candidate)) return candidate;
    }
    return {};
}

bool DataLocation::HoldsData(const std::filesystem::path& folder)
{
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder / "Resources", ec);
}
