#include "game/app/SavedGames.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"

#include <set>
#include <system_error>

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

SavedGames& SavedGames::Instance()
{
    (void)REGISTERED;
    static SavedGames instance;
    return instance;
}

void SavedGames::Reset()
{
    SavedGames& store = Instance();
    store._games.clear();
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

std::filesystem::path SavedGames::FileFor(const std::string& motif, const std::string& punch) const
{
    return _folder / FileNameFor(motif, punch);
}

bool SavedGames::Open(const std::filesystem::path& folder)
{
    _games.clear();
    _folder.clear();
    std::string problem;
    if (!engine::CrashSafeFile::MakeFolders(folder, problem)) {
        engine::Log::Warning("SavedGames: " + problem + "; games in progress are kept in memory only");
        return false;
    }
    _folder = folder;

    // A game whose file was moved aside by an interrupted save has only its backup.
    std::set<std::filesystem::path> files;
    std::error_code ec;
    const std::string backupTail = std::string(FILE_EXTENSION) + ".bak";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (EndsWith(name, FILE_EXTENSION)) files.insert(entry.path());
        else if (EndsWith(name, backupTail)) files.insert(folder / name.substr(0, name.size() - 4));
    }
    for (const std::filesystem::path& file : files) LoadFile(file);
    return true;
}

void SavedGames::LoadFile(const std::filesystem::path& file)
{
    engine::CrashSafeFile store(file);
    SavedGame game;
    const engine::CrashSafeFile::LoadResult result = store.Load(
        [&game](const std::string& text, std::string& problem) { return SavedGame::Parse(text, game, problem); },
        SavedGame::MAX_FILE_BYTES);
    switch (result.Result) {
    case engine::CrashSafeFile::Outcome::Loaded: break;
    case engine::CrashSafeFile::Outcome::LoadedBackup:
        engine::Log::Warning("SavedGames: " + file.string() + " is " + result.FileProblem + "; loaded the backup " +
                             store.BackupFile().string());
        break;
    case engine::CrashSafeFile::Outcome::Missing: return;
    case engine::CrashSafeFile::Outcome::Failed:
        engine::Log::Warning("SavedGames: " + file.string() + " is " + result.FileProblem + " and its backup is " +
                             result.BackupProblem + "; that puzzle starts afresh");
        return;
    }
    // A file under another pair's name (copied or renamed by hand) would be found under the wrong
    // motif; it is left alone.
    if (file.filename() != FileNameFor(game.Motif, game.Punch)) {
        engine::Log::Warning("SavedGames: " + file.string() + " holds the game of " + game.Motif + " " + game.Punch +
                             " under another name; ignored");
        return;
    }
    Key key{game.Motif, game.Punch};
    _games[std::move(key)] = Entry{std::move(game), std::move(store)};
}

void SavedGames::UseMemoryOnly()
{
    _folder.clear();
    for (auto& [key, entry] : _games) entry.File = engine::CrashSafeFile();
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
    return it->second.Game;
}

bool SavedGames::Store(const SavedGame& game)
{
    ++_saves;
    Entry& entry = _games[{game.Motif, game.Punch}];
    entry.Game = game;
    if (IsMemoryOnly()) return true;
    if (entry.File.File().empty()) entry.File = engine::CrashSafeFile(FileFor(game.Motif, game.Punch));
    std::string problem;
    const std::string text = game.Serialize();
    if (!entry.File.Write(text, problem)) {
        engine::Log::Warning("SavedGames: could not save " + entry.File.File().string() + ": " + problem +
                             "; the game stays in memory");
        return false;
    }
    // The checksum names the save, so a reader of the log can tell which one a file holds.
    engine::Log::Info("SavedGames: saved " + entry.File.File().string() + " " + ChecksumOf(text));
    return true;
}

void SavedGames::Remove(const std::string& motif, const std::string& punch)
{
    const auto it = _games.find({motif, punch});
    engine::CrashSafeFile file = it != _games.end() ? std::move(it->second.File) : engine::CrashSafeFile();
    if (it != _games.end()) _games.erase(it);
    if (IsMemoryOnly()) return;
    if (file.File().empty()) file = engine::CrashSafeFile(FileFor(motif, punch));
    if (!file.Remove()) engine::Log::Warning("SavedGames: could not delete " + file.File().string());
}

void SavedGames::RemoveAll()
{
    std::vector<Key> keys;
    for (const auto& [key, entry] : _games) keys.push_back(key);
    for (const Key& key : keys) Remove(key.first, key.second);
    if (IsMemoryOnly()) return;
    // Files that did not load (damaged ones) go too.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(FILE_EXTENSION) != std::string::npos && entry.is_regular_file(ec)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

std::vector<SavedGame> SavedGames::All() const
{
    std::vector<SavedGame> games;
    games.reserve(_games.size());
    for (const auto& [key, entry] : _games) games.push_back(entry.Game);
    return games;
}
