#pragma once

#include "engine/platform/IPrivateStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

enum class PreferenceType { Int, Float, String };

// One stored value as the state dump shows it.
struct PreferenceEntry {
    std::string Key;
    PreferenceType Type = PreferenceType::Int;
    std::string Value;
};

// The key-value store of everything the game remembers between runs: int, float and string
// values under string keys, written to disk only by an explicit Save. A key holds one type at
// a time; the last Set decides it, and a Get of another type returns its default.
//
// The store keeps one file in the private folder (IPrivateStore), replaced whole, so a kill at
// any moment leaves the old or the new store whole. Loading takes the file, else its backup,
// else starts empty, warning about what was wrong.
class Preferences {
public:
    Preferences() = default;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The process-wide store; it stays in memory until Open gives it a file.
    static Preferences& Instance();
    // Puts the process-wide store back to empty and memory-only (for tests).
    static void Reset();

    // Binds the store to the file `name` of the private folder and loads it (else its backup,
    // else nothing); values set before are replaced by what was stored. Readies the file's
    // folder first. Returns false, with a warning, when the folder cannot be readied or stored
    // data existed but neither the file nor its backup could be read.
    bool Open(std::shared_ptr<IPrivateStore> store, std::string name);
    // The same on disk: `file` in a private folder of its own (DiskPrivateStore).
    bool Open(const std::filesystem::path& file);
    // Forgets the file: values stay, Save writes nothing and succeeds.
    void UseMemoryOnly();
    bool IsMemoryOnly() const { return !_store; }
    // Where the file is, for messages; empty while memory-only.
    std::string Where() const { return _store ? _store->Where(_name) : std::string(); }

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the whole store crash-safely. On failure it warns and returns false; the values
    // stay in memory and the file on disk keeps its last good content.
    bool Save();

    // Every entry in key order, values as text (floats in their shortest exact form).
    std::vector<PreferenceEntry> Entries() const;

    // The file's text for the given values, and the reverse; exposed for tests and tools.
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value>;
    static std::string Serialize(const Values& values);
    // Parses `text`; on failure returns false and says why in `problem`.
    static bool Parse(const std::string& text, Values& values, std::string& problem);

    // Files above this size are not read (a garbled length must not exhaust memory).
    static constexpr std::uintmax_t MAX_FILE_BYTES = 16u * 1024u * 1024u;
    static constexpr int FORMAT_VERSION = 1;

private:
    Values _values;
    // Null while the store is memory-only.
    std::shared_ptr<IPrivateStore> _store;
    std::string _name;
};

} // namespace engine
