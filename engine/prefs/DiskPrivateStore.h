#pragma once

#include "engine/platform/IPrivateStore.h"
#include "engine/prefs/CrashSafeFile.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace engine {

// The private folder on disk: each name is a file below the root, replaced crash-safely
// (CrashSafeFile: a fresh synced temporary file renamed into place, the last whole file kept
// as "<file>.bak"), and folders are made readable by the user only. Safe to call from the
// work queue and the main thread at once; writes to one name run one at a time.
class DiskPrivateStore final : public IPrivateStore {
public:
    explicit DiskPrivateStore(std::filesystem::path root) : _root(std::move(root)) {}

    const std::filesystem::path& Root() const { return _root; }
    // The file a name is kept in.
    std::filesystem::path PathOf(const std::string& name) const;

    bool MakeFolder(const std::string& folder, std::string& problem) override;
    LoadResult Load(const std::string& name, const Parser& parse, std::uint64_t maxBytes) override;
    bool Write(const std::string& name, std::string_view text, std::string& problem) override;
    bool Remove(const std::string& name) override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::string Where(const std::string& name) const override { return PathOf(name).string(); }
    std::string BackupWhere(const std::string& name) const override;

private:
    struct Slot {
        std::mutex Lock;
        CrashSafeFile File;
    };
    // The slot of a name, made on first use; it lives as long as the store.
    Slot& SlotOf(const std::string& name);

    std::filesystem::path _root;
    std::mutex _slotsLock;
    std::map<std::string, std::unique_ptr<Slot>> _slots;
};

} // namespace engine
