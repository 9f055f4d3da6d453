/*
 * Reads whole files and lists folders through std::filesystem, using its error-code overloads so
 * that a missing or unreadable path becomes a return value instead of an exception. A read checks
 * type and size before it allocates, then confirms that the stream ends where the size said.
 */
#include "engine/assets/DiskFileSystem.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::optional<std::vector<std::uint8_t>> DiskFileSystem::ReadFile(const std::string& path, std::uint64_t maxBytes,
    std::string* error) const
{
    auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::error_code ec;
    // A folder fails here too, with the same message as a missing path.
    if (!fs::is_regular_file(path, ec)) return fail("no such file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("could not read its size");
    if (size > maxBytes) return fail("it is larger than " + std::to_string(maxBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("could not be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and comes back as an empty vector, which is distinct from
    // nullopt.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        return fail("could not be read");
    }
    // A file that grew since we asked its size is read only up to the cap: anything past
    // that point is refused rather than silently cut.
    if (in.peek() != std::char_traits<char>::eof()) return fail("it changed while being read");
    return bytes;
}

bool DiskFileSystem::IsFile(const std::string& path) const
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::vector<std::string> DiskFileSystem::ListFiles(const std::string& folder) const
{
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    const fs::recursive_directory_iterator end;
    // A failed step ends the walk and keeps the files found so far. An entry whose type cannot be
    // read is just skipped, because increment() resets ec before the condition tests it.
    for (; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path().generic_string());
    }
    return files;
}

} // namespace engine
