/*
 * Keeps named texts in a map and answers loads, writes and listings from it, with one mutex
 * guarding the texts, the failure switch and the write counter. A test seeds and inspects the
 * store through Put, Text and Writes, while the game side goes through the interface's methods.
 */
#pragma once

#include "engine/platform/IPrivateStore.h"

#include <map>
#include <mutex>
#include <optional>

namespace test {

// A private folder held in memory, for tests of what the game keeps between runs without a
// folder on disk. Writes can be made to fail, and each write is counted.
class MemoryPrivateStore final : public engine::IPrivateStore {
public:
    // The stored text of a name, or none.
    std::optional<std::string> Text(const std::string& name) const
    {
        const std::lock_guard<std::mutex> lock(_lock);
        const auto it = _files.find(name);
        return it == _files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Works even while writes are set to fail and does not count as a write, so a test can prepare
    // data without disturbing Writes.
    void Put(const std::string& name, std::string text)
    {
        const std::lock_guard<std::mutex> lock(_lock);
        _files[name] = std::move(text);
    }
    void FailWrites(bool fail)
    {
        const std::lock_guard<std::mutex> lock(_lock);
        _failWrites = fail;
    }
    int Writes() const
    {
        const std::lock_guard<std::mutex> lock(_lock);
        return _writes;
    }

    // Folders are only prefixes of names, so there is nothing to create.
    bool MakeFolder(const std::string&, std::string&) override { return true; }
    LoadResult Load(const std::string& name, const Parser& parse, std::uint64_t maxBytes) override
    {
        LoadResult result;
        result.BackupProblem = "missing";
        // Text copies the entry and lets go of the lock, so the parser runs unlocked and may call
        // the store itself without a deadlock.
        const std::optional<std::string> text = Text(name);
        if (!text) {
            // A missing entry keeps the result's initial outcome, which tells it apart from one
            // that exists but is Failed.
            result.FileProblem = "missing";
            return result;
        }
        // An oversized text never reaches the parser; otherwise the parser supplies the problem
        // text itself.
        if (text->size() > maxBytes) result.FileProblem = "too large";
        else if (parse(*text, result.FileProblem)) result.Result = Outcome::Loaded;
        if (result.Result != Outcome::Loaded) result.Result = Outcome::Failed;
        return result;
    }
    bool Write(const std::string& name, std::string_view text, std::string& problem) override
    {
        const std::lock_guard<std::mutex> lock(_lock);
        // A refused write leaves the earlier text in place and the counter unchanged.
        if (_failWrites) {
            problem = "the store refuses writes";
            return false;
        }
        ++_writes;
        _files[name] = std::string(text);
        return true;
    }
    bool Remove(const std::string& name) override
    {
        const std::lock_guard<std::mutex> lock(_lock);
        _files.erase(name);
        // Removing a name that is not there also succeeds.
        return true;
    }
    std::vector<std::string> List(const std::string& folder) const override
    {
        const std::lock_guard<std::mutex> lock(_lock);
        // The folder is given without a trailing slash, since one is added here.
        const std::string prefix = folder.empty() ? folder : folder + "/";
        std::vector<std::string> names;
        for (const auto& [name, text] : _files) {
            // Only direct children count: for "saves", "saves/a" is listed and "saves/old/b" is
            // not.
            if (name.compare(0, prefix.size(), prefix) == 0 && name.find('/', prefix.size()) == std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    }
    std::string Where(const std::string& name) const override { return "memory:" + name; }
    std::string BackupWhere(const std::string& name) const override { return "memory:" + name + ".bak"; }

private:
    mutable std::mutex _lock;
    std::map<std::string, std::string> _files;
    bool _failWrites = false;
    int _writes = 0;
};

} // namespace test
