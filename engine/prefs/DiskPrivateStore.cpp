/*
 * Maps stored names to files below a root folder and passes loading, writing and removing to one
 * CrashSafeFile per name. SlotOf hands out that object with its mutex, which is held for the whole
 * disk operation, so work on one name is serialised while other names proceed. The listing reads
 * the folder directly, without a lock.
 */
#include "engine/prefs/DiskPrivateStore.h"

#include <algorithm>
#include <system_error>

namespace engine {

namespace {

bool EndsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::filesystem::path DiskPrivateStore::PathOf(const std::string& name) const { return _root / name; }

std::string DiskPrivateStore::BackupWhere(const std::string& name) const
{
    return CrashSafeFile(PathOf(name)).BackupFile().string();
}

DiskPrivateStore::Slot& DiskPrivateStore::SlotOf(const std::string& name)
{
    // Guards only the map, not the disk work. The returned reference stays valid after unlocking
    // because slots are held by pointer and not erased, not even by Remove.
    const std::lock_guard<std::mutex> lock(_slotsLock);
    std::unique_ptr<Slot>& slot = _slots[name];
    if (!slot) {
        slot = std::make_unique<Slot>();
        slot->File = CrashSafeFile(PathOf(name));
    }
    return *slot;
}

bool DiskPrivateStore::MakeFolder(const std::string& folder, std::string& problem)
{
    return CrashSafeFile::MakeFolders(folder.empty() ? _root : _root / folder, problem);
}

IPrivateStore::LoadResult DiskPrivateStore::Load(const std::string& name, const Parser& parse, std::uint64_t maxBytes)
{
    Slot& slot = SlotOf(name);
    // Held while the parser runs too, so the parser must not call back for the same name: the
    // mutex is not recursive.
    const std::lock_guard<std::mutex> lock(slot.Lock);
    return slot.File.Load(parse, maxBytes);
}

bool DiskPrivateStore::Write(const std::string& name, std::string_view text, std::string& problem)
{
    // A fresh slot does not yet count its file as whole, so a write with no earlier load or write
    // of the name leaves an existing backup alone.
    Slot& slot = SlotOf(name);
    const std::lock_guard<std::mutex> lock(slot.Lock);
    return slot.File.Write(text, problem);
}

bool DiskPrivateStore::Remove(const std::string& name)
{
    Slot& slot = SlotOf(name);
    const std::lock_guard<std::mutex> lock(slot.Lock);
    return slot.File.Remove();
}

std::vector<std::string> DiskPrivateStore::List(const std::string& folder) const
{
    // A file moved aside by an interrupted write has only its backup; it is listed by its own
    // name. The temporary files of a killed write are not stored files.
    std::vector<std::string> names;
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? _root : _root / folder, ec)) {
        std::string file = entry.path().filename().string();
        if (file.find(".tmp.") != std::string::npos || !entry.is_regular_file(ec)) continue;
        if (EndsWith(file, ".bak")) file.resize(file.size() - 4);
        names.push_back(prefix + file);
    }
    // A file and its backup yield the same name ("a.game" and "a.game.bak" both give "a.game");
    // sorting makes them adjacent, as unique needs.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace engine
