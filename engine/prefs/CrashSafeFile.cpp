#include "engine/prefs/CrashSafeFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

enum class ReadResult { Ok, Missing, Problem };

std::string Errno(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix)
{
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// Temporary names are "<file><suffix>" plus six random letters, so nothing planted at a
// fixed name (a link, a folder, another user's file) stands in the way of a write.
constexpr std::size_t UNIQUE_LETTERS = 6;
constexpr int UNIQUE_ATTEMPTS = 100;
constexpr const char* TEMP_SUFFIX = ".tmp.";
constexpr const char* BACKUP_TEMP_SUFFIX = ".bak.tmp.";

std::filesystem::path UniqueName(const std::filesystem::path& file, const char* suffix)
{
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::string tail(UNIQUE_LETTERS, 'x');
    for (char& c : tail) c = letters[random() % letters.size()];
    return WithSuffix(file, (suffix + tail).c_str());
}

// Creates a fresh temporary file beside `file`, readable by the user only. O_EXCL refuses any
// name that already exists, links included, so the file is always new and ours.
int CreateUniqueFile(const std::filesystem::path& file, const char* suffix, std::filesystem::path& made)
{
    for (int attempt = 0; attempt < UNIQUE_ATTEMPTS; ++attempt) {
        made = UniqueName(file, suffix);
        int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Hard-links `file` under a fresh name beside it; link() never follows or replaces a name.
bool LinkUnique(const std::filesystem::path& file, const char* suffix, std::filesystem::path& made)
{
    for (int attempt = 0; attempt < UNIQUE_ATTEMPTS; ++attempt) {
        made = UniqueName(file, suffix);
        if (::link(file.c_str(), made.c_str()) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Removes the temporary files a killed write left behind: regular files named "<file><suffix>"
// plus the random letters. unlink() removes a link itself, never what it points to.
void RemoveLeftovers(const std::filesystem::path& file, const char* suffix)
{
    const std::string prefix = WithSuffix(file.filename(), suffix).string();
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + UNIQUE_LETTERS || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
        ::unlink(entry.path().c_str());
    }
}

// Reads the whole of `file` into `text`; a file above `maxBytes` is not read, so a garbled
// length cannot exhaust memory.
ReadResult ReadWhole(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& text,
    std::string& problem)
{
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            problem = "unreadable (" + ec.message() + ")";
            return ReadResult::Problem;
        }
        problem = "missing";
        return ReadResult::Missing;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problem = "not a regular file";
        return ReadResult::Problem;
    }
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        problem = "unreadable (" + ec.message() + ")";
        return ReadResult::Problem;
    }
    if (size > maxBytes) {
        problem = "too large (" + std::to_string(size) + " bytes)";
        return ReadResult::Problem;
    }
    std::ifstream in(file, std::ios::binary);
    text.assign(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        problem = "unreadable";
        return ReadResult::Problem;
    }
    return ReadResult::Ok;
}

ReadResult ReadAndParse(const std::filesystem::path& file, std::uintmax_t maxBytes,
    const CrashSafeFile::Parser& parse, std::string& problem)
{
    std::string text;
    ReadResult read = ReadWhole(file, maxBytes, text, problem);
    if (read != ReadResult::Ok) return read;
    return parse(text, problem) ? ReadResult::Ok : ReadResult::Problem;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::filesystem::path CrashSafeFile::BackupFile() const { return WithSuffix(_file, ".bak"); }

CrashSafeFile::LoadResult CrashSafeFile::Load(const Parser& parse, std::uintmax_t maxBytes)
{
    LoadResult result;
    _fileIsGood = false;
    RemoveLeftovers(_file, TEMP_SUFFIX);
    RemoveLeftovers(_file, BACKUP_TEMP_SUFFIX);
    ReadResult main = ReadAndParse(_file, maxBytes, parse, result.FileProblem);
    if (main == ReadResult::Ok) {
        _fileIsGood = true;
        result.Result = Outcome::Loaded;
        return result;
    }
    ReadResult backup = ReadAndParse(BackupFile(), maxBytes, parse, result.BackupProblem);
    if (backup == ReadResult::Ok) result.Result = Outcome::LoadedBackup;
    else if (main == ReadResult::Missing && backup == ReadResult::Missing) result.Result = Outcome::Missing;
    else result.Result = Outcome::Failed;
    return result;
}

bool CrashSafeFile::Write(std::string_view text, std::string& problem)
{
    const std::filesystem::path backup = BackupFile();

    std::filesystem::path temp;
    int fd = CreateUniqueFile(_file, TEMP_SUFFIX, temp);
    if (fd < 0) {
        problem = Errno("could not create a temporary file beside " + _file.string());
        return false;
    }
    ::fchmod(fd, 0600); // exact, whatever the umask
    bool written = WriteAll(fd, text);
    if (!written) problem = Errno("could not write the new content");
    if (written && ::fsync(fd) != 0) {
        written = false;
        problem = Errno("could not flush the new content to disk");
    }
    if (::close(fd) != 0 && written) {
        written = false;
        problem = Errno("could not close the new content");
    }
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }

    // The current file becomes the backup only when it is known to be whole. A hard link keeps
    // the file in place while the backup is replaced atomically; where links are not supported
    // the file is moved, and until the next rename the backup alone holds the store.
    if (_fileIsGood) {
        std::filesystem::path backupTemp;
        if (LinkUnique(_file, BACKUP_TEMP_SUFFIX, backupTemp)) {
            if (::rename(backupTemp.c_str(), backup.c_str()) != 0) ::unlink(backupTemp.c_str());
        } else if (::rename(_file.c_str(), backup.c_str()) == 0) {
            _fileIsGood = false;
        }
    }

    if (::rename(temp.c_str(), _file.c_str()) != 0) {
        problem = Errno("could not replace " + _file.string());
        ::unlink(temp.c_str());
        return false;
    }
    _fileIsGood = true;
    if (!SyncFolder(_file.parent_path())) {
        problem = Errno("could not flush the folder to disk");
        return false;
    }
    return true;
}

bool CrashSafeFile::Remove()
{
    _fileIsGood = false;
    std::error_code ec;
    std::filesystem::remove(_file, ec);
    std::filesystem::remove(BackupFile(), ec);
    const bool gone = !std::filesystem::exists(_file, ec) && !std::filesystem::exists(BackupFile(), ec);
    SyncFolder(_file.parent_path());
    return gone;
}

bool CrashSafeFile::MakeFolders(const std::filesystem::path& folder, std::string& problem)
{
    if (folder.empty()) return true;
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        std::error_code ec;
        if (std::filesystem::is_directory(current, ec)) continue;
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = Errno("could not create the folder " + current.string());
            return false;
        }
        if (!std::filesystem::is_directory(current, ec)) {
            problem = current.string() + " is not a folder";
            return false;
        }
        ::chmod(current.c_str(), 0700); // exact, whatever the umask
    }
    return true;
}

std::uint32_t CrashSafeFile::Crc32(std::string_view bytes)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace engine
