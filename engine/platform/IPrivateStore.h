#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's private folder: the small files it keeps between runs (the preferences, the games
// in progress), each only ever replaced whole. Files are named by a path relative to the folder
// with '/' between parts ("prefs.txt", "games/00001_KittenGarden_4x3.game"). The desktop keeps
// them on disk, crash-safely (DiskPrivateStore); a browser or a phone maps them onto its own
// persistent storage; tests may hold them in memory. Calls may come from the engine's work
// queue as well as the main thread, so an implementation serialises them itself.
class IPrivateStore {
public:
    enum class Outcome {
        // The file was read and parsed.
        Loaded,
        // The file was missing or damaged, and a backup copy was read instead.
        LoadedBackup,
        // Nothing was stored under the name yet.
        Missing,
        // Something was stored, but neither the file nor a backup could be read.
        Failed,
    };

    // What Load found; the problems say what was wrong with the file and its backup, for the
    // warning ("missing", "truncated", "garbled (checksum mismatch)").
    struct LoadResult {
        Outcome Result = Outcome::Missing;
        std::string FileProblem;
        std::string BackupProblem;
    };

    // Parses a file's text; on failure returns false and says why in `problem`.
    using Parser = std::function<bool(const std::string& text, std::string& problem)>;

    virtual ~IPrivateStore() = default;

    // Readies `folder` ("" for the top) to hold files; false with `problem` when it cannot.
    virtual bool MakeFolder(const std::string& folder, std::string& problem) = 0;
    // Reads the file and hands its text to `parse`, else its backup where the store keeps one.
    // A file above `maxBytes` is not read.
    virtual LoadResult Load(const std::string& name, const Parser& parse, std::uint64_t maxBytes) = 0;
    // Replaces the file with `text` so that a kill at any moment leaves the old or the new
    // content whole. On failure returns false, says why in `problem`, and the old content stays.
    virtual bool Write(const std::string& name, std::string_view text, std::string& problem) = 0;
    // Deletes the file (and any backup of it); true when nothing of it is left.
    virtual bool Remove(const std::string& name) = 0;
    // The names of the files stored directly in `folder`, as Write was given them, in no set
    // order; empty when there is no such folder.
    virtual std::vector<std::string> List(const std::string& folder) const = 0;
    // Where the file is, as a person would find it (a full path on disk), and where its backup
    // is; for warnings.
    virtual std::string Where(const std::string& name) const = 0;
    virtual std::string BackupWhere(const std::string& name) const = 0;
};

} // namespace engine
