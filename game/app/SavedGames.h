#pragma once

#include "game/app/SavedGame.h"

#include "engine/core/WorkQueue.h"
#include "engine/platform/IPrivateStore.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The puzzles in progress, at most one per motif and punch, each kept in its own file
// "<motif>_<punch>.game" in the "games" folder of the private store (IPrivateStore), beside the
// preferences. Open reads every file of the folder once (a damaged file falls back to its
// backup, else that game starts fresh, with a warning naming the file); later reads come from
// memory. Without a store the games are kept in memory only, as the preferences then are.
//
// Given a work queue, a save is serialised at once and written by the queue, so the frame that
// saves never waits for the disk: writes run in order and only the last game handed over for a
// file is written. ReportWrites logs what the finished writes did; Flush waits for every write.
class SavedGames {
public:
    SavedGames() = default;
    SavedGames(const SavedGames&) = delete;
    SavedGames& operator=(const SavedGames&) = delete;

    // The process-wide store; memory-only until Open gives it a private folder.
    static SavedGames& Instance();
    // Empties the process-wide store and makes it memory-only (between worlds).
    static void Reset();

    // Binds the store to `folder` of the private store (readied first) and reads the games in
    // it; games held before are replaced. With `work`, later saves are written there. Returns
    // false, with a warning, when the folder cannot be readied; the store then stays in memory.
    bool Open(std::shared_ptr<engine::IPrivateStore> store, std::string folder = FOLDER_NAME,
        engine::WorkQueue* work = nullptr);
    // The same on disk: `folder` inside a private folder of its own (DiskPrivateStore).
    bool Open(const std::filesystem::path& folder);
    void UseMemoryOnly();
    bool IsMemoryOnly() const { return !_store; }

    bool Has(const std::string& motif, const std::string& punch) const;
    // True when some punch of the motif has a game in progress.
    bool HasAnyPunch(const std::string& motif) const;
    std::optional<SavedGame> Find(const std::string& motif, const std::string& punch) const;
    // Keeps the game (replacing the one of its motif and punch) and writes its file, or hands
    // the write to the work queue (true then; a failure is warned of when reported). On a
    // failed write it warns and returns false; the game stays in memory.
    bool Store(const SavedGame& game);
    // Forgets the game of the motif and punch and deletes its file (after any write of it).
    void Remove(const std::string& motif, const std::string& punch);
    // Forgets every game and deletes every file of the folder's games.
    void RemoveAll();

    // Logs what the writes finished since the last report did (called once a frame); false when
    // one of them failed.
    bool ReportWrites();
    // Waits until every write handed to the work queue has ended, and reports them.
    void Flush();
    // Flushes and writes from now on as the caller saves (before the work queue goes).
    void DetachWorkQueue();

    // Every game held, by motif then punch.
    std::vector<SavedGame> All() const;
    // Saves since the store was last reset, to disk or to memory (for the snapshot and the
    // benchmark).
    int Saves() const { return _saves; }

    // The store's name of the file of the motif and punch.
    std::string NameFor(const std::string& motif, const std::string& punch) const;
    // The file's own name: letters, digits and "-" are kept, every other byte becomes "%XX",
    // so no name can climb out of the folder or clash with another.
    static std::string FileNameFor(const std::string& motif, const std::string& punch);

    static constexpr const char* FOLDER_NAME = "games";
    static constexpr const char* FILE_EXTENSION = ".game";

private:
    using Key = std::pair<std::string, std::string>;
    struct Writes;
    void LoadFile(const std::string& name);
    // Runs or queues the newest operation on the file `name`.
    void Submit(const std::string& name);

    std::map<Key, SavedGame> _games;
    std::shared_ptr<engine::IPrivateStore> _store;
    std::string _folder;
    engine::WorkQueue* _work = nullptr;
    std::vector<engine::WorkQueue::JobId> _jobs;
    engine::WorkQueue::Sequence _sequence = 0;
    std::shared_ptr<Writes> _writes;
    int _saves = 0;
};
