#include "game/app/SavedGames.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"

#include "engine/prefs/DiskPrivateStore.h"

#include <algorithm>
#include <mutex>

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&SavedGames::Reset);
    return true;
}();

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void AppendEscaped(std::string& out, const std::string& name)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        }
    }
}

// The checksum of a saved game's text: the last word of its closing line.
std::string ChecksumOf(const std::string& text)
{
    const std::size_t end = text.size() - 1;
    const std::size_t space = text.rfind(' ', end);
    return space == std::string::npos ? std::string() : text.substr(space + 1, end - space - 1);
}

} // namespace

// What the work queue is to do to each file, newest first, and what it did. A job does the newest
// operation on its file, so a later save of the same game that came before the job ran is the
// one written, and a job that finds nothing left to do does nothing: the last write wins
// whatever order the jobs run in. Jobs do not log; the main thread reports what they did.
struct SavedGames::Writes {
    struct Operation {
        bool Delete = false;
        std::string Text;
    };
    struct Outcome {
        std::string Name;
        bool Delete = false;
        bool Ok = false;
        std::string Problem;
        std::string Checksum;
    };

    // Does the newest operation on `name`, if a job has not done it yet.
    void Perform(engine::IPrivateStore& store, const std::string& name)
    {
        Operation operation;
        {
            const std::lock_guard<std::mutex> lock(Lock);
            const auto it = Next.find(name);
            if (it == Next.end()) return;
            operation = std::move(it->second);
            Next.erase(it);
        }
        Outcome outcome;
        outcome.Name = name;
        outcome.Delete = operation.Delete;
        if (operation.Delete) {
            outcome.Ok = store.Remove(name);
        } else {
            outcome.Ok = store.Write(name, operation.Text, outcome.Problem);
            outcome.Checksum = ChecksumOf(operation.Text);
        }
        const std::lock_guard<std::mutex> lock(Lock);
        Done.push_back(std::move(outcome));
    }

    std::mutex Lock;
    std::map<std::string, Operation> Next;
    std::vector<Outcome> Done;
};

SavedGames& SavedGames::Instance()
{
    (void)REGISTERED;
    static SavedGames instance;
    return instance;
}

void SavedGames::Reset()
{
    SavedGames& store = Instance();
    // The engine whose queue held the writes is gone by now; what it dropped is not waited for.
    store._work = nullptr;
    store._sequence = 0;
    store._jobs.clear();
    store._writes.reset();
    store._games.clear();
    store._store.reset();
    store._folder.clear();
    store._saves = 0;
}

std::string SavedGames::FileNameFor(const std::string& motif, const std::string& punch)
{
    // "_" separates motif and punch, so inside a name it is escaped too: no two pairs share a file.
    std::string name;
    AppendEscaped(name, motif);
    name += '_';
    AppendEscaped(name, punch);
    return name + FILE_EXTENSION;
}

std::string SavedGames::NameFor(const std::string& motif, const std::string& punch) const
{
    return (_folder.empty() ? std::string() : _folder + "/") + FileNameFor(motif, punch);
}

bool SavedGames::Open(const std::filesystem::path& folder)
{
    return Open(std::make_shared<engine::DiskPrivateStore>(folder.parent_path()), folder.filename().string());
}

bool SavedGames::Open(std::shared_ptr<engine::IPrivateStore> store, std::string folder, engine::WorkQueue* work)
{
    Flush();
    _games.clear();
    _store.reset();
    _folder.clear();
    _work = nullptr;
    std::string problem;
    if (!store->MakeFolder(folder, problem)) {
        engine::Log::Warning("SavedGames: " + problem + "; games in progress are kept in memory only");
        return false;
    }
    _store = std::move(store);
    _folder = std::move(folder);
    _work = work;
    _sequence = 0;
    if (!_writes) _writes = std::make_shared<Writes>();
    for (const std::string& name : _store->List(_folder)) {
        if (EndsWith(name, FILE_EXTENSION)) LoadFile(name);
    }
    return true;
}

void SavedGames::LoadFile(const std::string& name)
{
    SavedGame game;
    const engine::IPrivateStore::LoadResult result = _store->Load(
        name, [&game](const std::string& text, std::string& problem) { return SavedGame::Parse(text, game, problem); },
        SavedGame::MAX_FILE_BYTES);
    const std::string where = _store->Where(name);
    switch (result.Result) {
    case engine::IPrivateStore::Outcome::Loaded: break;
    case engine::IPrivateStore::Outcome::LoadedBackup:
        engine::Log::Warning("SavedGames: " + where + " is " + result.FileProblem + "; loaded the backup " +
                             _store->BackupWhere(name));
        break;
    case engine::IPrivateStore::Outcome::Missing: return;
    case engine::IPrivateStore::Outcome::Failed:
        engine::Log::Warning("SavedGames: " + where + " is " + result.FileProblem + " and its backup is " +
                             result.BackupProblem + "; that puzzle starts afresh");
        return;
    }
    // A file under another pair's name (copied or renamed by hand) would be found under the wrong
    // motif; it is left alone.
    if (name != NameFor(game.Motif, game.Punch)) {
        engine::Log::Warning("SavedGames: " + where + " holds the game of " + game.Motif + " " + game.Punch +
                             " under another name; ignored");
        return;
    }
    Key key{game.Motif, game.Punch};
    _games[std::move(key)] = std::move(game);
}

void SavedGames::UseMemoryOnly()
{
    Flush();
    _store.reset();
    _folder.clear();
}

bool SavedGames::Has(const std::string& motif, const std::string& punch) const
{
    return _games.count({motif, punch}) != 0;
}

bool SavedGames::HasAnyPunch(const std::string& motif) const
{
    const auto it = _games.lower_bound({motif, std::string()});
    return it != _games.end() && it->first.first == motif;
}

std::optional<SavedGame> SavedGames::Find(const std::string& motif, const std::string& punch) const
{
    const auto it = _games.find({motif, punch});
    if (it == _games.end()) return std::nullopt;
    return it->second;
}

bool SavedGames::Store(const SavedGame& game)
{
    ++_saves;
    _games[{game.Motif, game.Punch}] = game;
    if (IsMemoryOnly()) return true;
    const std::string name = NameFor(game.Motif, game.Punch);
    {
        const std::lock_guard<std::mutex> lock(_writes->Lock);
        _writes->Next[name] = Writes::Operation{false, game.Serialize()};
    }
    Submit(name);
    // Without a queue the write has ended; its outcome is the answer.
    return _work || ReportWrites();
}

void SavedGames::Remove(const std::string& motif, const std::string& punch)
{
    _games.erase({motif, punch});
    if (IsMemoryOnly()) return;
    const std::string name = NameFor(motif, punch);
    {
        const std::lock_guard<std::mutex> lock(_writes->Lock);
        _writes->Next[name] = Writes::Operation{true, {}};
    }
    Submit(name);
    if (!_work) ReportWrites();
}

void SavedGames::Submit(const std::string& name)
{
    if (!_work) {
        _writes->Perform(*_store, name);
        return;
    }
    // The job holds the store and the list of operations, so it may outlive a reset.
    // One sequence: two writes of a file never overlap, and the later one lands last.
    if (_sequence == 0) _sequence = _work->NewSequence();
    _jobs.push_back(_work->Submit([writes = _writes, store = _store, name] { writes->Perform(*store, name); }, nullptr,
        _sequence));
}

void SavedGames::RemoveAll()
{
    std::vector<Key> keys;
    for (const auto& [key, game] : _games) keys.push_back(key);
    for (const Key& key : keys) Remove(key.first, key.second);
    Flush();
    if (IsMemoryOnly()) return;
    // Files that did not load (damaged ones) go too.
    for (const std::string& name : _store->List(_folder)) {
        if (EndsWith(name, FILE_EXTENSION) && !_store->Remove(name)) {
            engine::Log::Warning("SavedGames: could not delete " + _store->Where(name));
        }
    }
}

bool SavedGames::ReportWrites()
{
    if (!_writes) return true;
    std::vector<Writes::Outcome> done;
    {
        const std::lock_guard<std::mutex> lock(_writes->Lock);
        done.swap(_writes->Done);
    }
    if (_work) {
        _jobs.erase(std::remove_if(_jobs.begin(), _jobs.end(), [this](engine::WorkQueue::JobId id) { return !_work->IsPending(id); }),
            _jobs.end());
    }
    bool ok = true;
    for (const Writes::Outcome& outcome : done) {
        ok = ok && outcome.Ok;
        const std::string where = _store ? _store->Where(outcome.Name) : outcome.Name;
        if (outcome.Delete) {
            if (!outcome.Ok) engine::Log::Warning("SavedGames: could not delete " + where);
        } else if (!outcome.Ok) {
            engine::Log::Warning("SavedGames: could not save " + where + ": " + outcome.Problem + "; the game stays in memory");
        } else {
            // The checksum names the save, so a reader of the log can tell which one a file holds.
            engine::Log::Info("SavedGames: saved " + where + " " + outcome.Checksum);
        }
    }
    return ok;
}

void SavedGames::Flush()
{
    if (_work) {
        for (const engine::WorkQueue::JobId id : _jobs) _work->Wait(id);
        _jobs.clear();
    }
    ReportWrites();
}

void SavedGames::DetachWorkQueue()
{
    Flush();
    _work = nullptr;
    _sequence = 0;
}

std::vector<SavedGame> SavedGames::All() const
{
    std::vector<SavedGame> games;
    games.reserve(_games.size());
    for (const auto& [key, game] : _games) games.push_back(game);
    return games;
}
