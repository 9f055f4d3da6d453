#pragma once

#include "engine/platform/IPrivateStore.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// One file on disk that is only ever replaced whole, for the stores that must survive a kill
// at any moment (the preferences, the saved games). A write puts the new content in a fresh
// temporary file with a unique name in the same folder (created exclusively, never through a
// link; flushed and synced), keeps the previous good file as "<file>.bak", and renames the new
// file into place; a read takes the file, else the backup, and first removes the temporary
// files a killed write left behind.
// The caller owns the format: Load hands the text to its parser. DiskPrivateStore keeps one per
// stored name.
class CrashSafeFile {
public:
    using Outcome = IPrivateStore::Outcome;
    using LoadResult = IPrivateStore::LoadResult;
    using Parser = IPrivateStore::Parser;

    CrashSafeFile() = default;
    explicit CrashSafeFile(std::filesystem::path file) : _file(std::move(file)) {}

    const std::filesystem::path& File() const { return _file; }
    std::filesystem::path BackupFile() const;

    // Reads the file and hands it to `parse`, else the backup. A file that loads is known to be
    // whole, so the next write may keep it as the backup.
    LoadResult Load(const Parser& parse, std::uintmax_t maxBytes);
    // Replaces the file with `text`, keeping the last whole file as the backup. On failure
    // returns false and says why in `problem`; the file on disk keeps its last good content.
    bool Write(std::string_view text, std::string& problem);
    // Deletes the file and its backup; true when neither is left.
    bool Remove();

    // Creates each missing folder of `folder` readable by the user only; folders that already
    // exist keep their permissions.
    static bool MakeFolders(const std::filesystem::path& folder, std::string& problem);
    // The CRC-32 (the zlib polynomial) of `bytes`, for formats that detect damage.
    static std::uint32_t Crc32(std::string_view bytes);

private:
    std::filesystem::path _file;
    // True when the file on disk is known to hold a complete store (loaded or written by us),
    // so it may become the backup; a broken file is never rotated over a good backup.
    bool _fileIsGood = false;
};

} // namespace engine
