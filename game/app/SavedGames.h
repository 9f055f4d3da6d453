#pragma once

#include "game/app/SavedGame.h"

#include "engine/prefs/CrashSafeFile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The puzzles in progress, at most one per motif and punch, each kept crash-safely in its own
// file "<motif>_<punch>.game" in the "games" folder beside the preferences. Open reads every
// file of the folder once (a damaged file falls back to its backup, else that game starts
// fresh, with a warning naming the file); later reads come from memory. Without a folder the
// games are kept in memory only, as the preferences then are.
class SavedGames {
public:
    SavedGames() = default;
    SavedGames(const SavedGames&) = delete;
    SavedGames& operator=(const SavedGames&) = delete;

    // The process-wide store; memory-only until Open gives it a folder.
    static SavedGames& Instance();
    // Empties the process-wide store and makes it memory-only (between worlds).
    static void Reset();

    // Binds the store to `folder` (made readable by the user only) and reads the games in it;
    // games held before are replaced. Returns false, with a warning, when the folder cannot
    // be made; the store then stays in memory.
    bool Open(const std::filesystem::path& folder);
    void UseMemoryOnly();
    bool IsMemoryOnly() const { return _folder.empty(); }
    const std::filesystem::path& Folder() const { return _folder; }

    bool Has(const std::string& motif, const std::string& punch) const;
    // True when some punch of the motif has a game in progress.
    bool HasAnyPunch(const std::string& motif) const;
    std::optional<SavedGame> Find(const std::string& motif, const std::string& punch) const;
    // Keeps the game (replacing the one of its motif and punch) and writes its file. On a
    // failed write it warns and returns false; the game stays in memory.
    bool Store(const SavedGame& game);
    // Forgets the game of the motif and punch and deletes its file.
    void Remove(const std::string& motif, const std::string& punch);
    // Forgets every game and deletes every file of the folder's games.
    void RemoveAll();

    // Every game held, by motif then punch.
    std::vector<SavedGame> All() const;
    // Saves since the store was last reset, to disk or to memory (for the snapshot and the
    // benchmark).
    int Saves() const { return _saves; }

    // The file of the motif and punch: letters, digits, "-" and "_" are kept, every other byte
    // becomes "%XX", so no name can climb out of the folder or clash with another.
    std::filesystem::path FileFor(const std::string& motif, const std::string& punch) const;
    static std::string FileNameFor(const std::string& motif, const std::string& punch);

    static constexpr const char* FOLDER_NAME = "games";
    static constexpr const char* FILE_EXTENSION = ".game";

private:
    using Key = std::pair<std::string, std::string>;
    struct Entry {
        SavedGame Game;
        // Empty while the store is memory-only.
        engine::CrashSafeFile File;
    };
    void LoadFile(const std::filesystem::path& file);

    std::map<Key, Entry> _games;
    std::filesystem::path _folder;
    int _saves = 0;
};
