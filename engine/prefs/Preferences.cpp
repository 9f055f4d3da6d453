/*
 * Keeps typed values in one ordered map and moves them as a whole to and from a checksummed text
 * held by a private store. Open binds the store, empties the map and fills it from a text that
 * Parse accepts; getters and setters then touch only the map, until Save passes it through
 * Serialize to the store. Serialize and Parse mirror each other, so a change of format needs both.
 * The order of the alternatives in Value also fixes the type letters and the PreferenceType of
 * each entry.
 */
#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"
#include "engine/prefs/ClosingLine.h"
#include "engine/prefs/DiskPrivateStore.h"
#include "engine/prefs/NumberText.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace engine {

namespace {

// The file is text so a person can read it:
//   lurv-prefs 1
//   i 20 Lurvanetto_MuteMusic 1 1
//   s 4 name 5 Maria
//   end 2 1a2b3c4d
// Each entry is a type letter, then the key and the value each as "<length> <bytes>", so keys
// and values may hold any bytes, newlines included. The closing line gives the number of
// entries and the CRC-32 of everything before it: a file without it was cut short, a file
// whose checksum differs was damaged.
constexpr std::string_view MAGIC = "lurv-prefs ";

// Succeeds only when the whole text is one number that fits T: "12" passes, "12x" fails because
// reading stops at the x, and a number out of range fails through `ec`. from_chars ignores the
// locale, as to_chars does in NumberText, so a float reads back under any language setting.
template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string ValueText(const Preferences::Value& value)
{
    if (const int* i = std::get_if<int>(&value)) return NumberText(*i);
    if (const float* f = std::get_if<float>(&value)) return NumberText(*f);
    // Only a string is left here; a new alternative in Value would need its own line above, or
    // std::get would throw.
    return std::get<std::string>(value);
}

char TypeLetter(const Preferences::Value& value)
{
    // The cases follow the order of the alternatives in Value; reordering those would write
    // letters that Parse reads as another type.
    switch (value.index()) {
    case 0: return 'i';
    case 1: return 'f';
    default: return 's';
    }
}

// Reads "<digits><terminator>" at `pos`; the number must not exceed `limit`.
bool ReadLength(std::string_view text, std::size_t& pos, char terminator, std::size_t limit,
    std::size_t& length)
{
    std::size_t end = text.find(terminator, pos);
    // At least one digit and at most ten, so the number cannot overflow the 64-bit `n`.
    if (end == std::string_view::npos || end == pos || end - pos > 10) return false;
    std::uint64_t n = 0;
    if (!ParseNumber(text.substr(pos, end - pos), n) || n > limit) return false;
    length = static_cast<std::size_t>(n);
    pos = end + 1;
    return true;
}

// Reads "<length> <bytes>" followed by `after`.
bool ReadField(std::string_view text, std::size_t& pos, char after, std::string& field)
{
    // With "4 name 5 Maria" the length 4 moves `pos` to 2, the field is the four bytes from there,
    // and `pos` ends at 7, on the 5. The field is never searched for its end, so spaces and
    // newlines inside it are plain data.
    std::size_t length = 0;
    if (!ReadLength(text, pos, ' ', text.size(), length)) return false;
    // Comparing `length` with what is left comes first, so that `pos + length` cannot wrap. The
    // second test keeps the byte after the field inside the text before it is read.
    if (length > text.size() - pos || pos + length >= text.size() || text[pos + length] != after) {
        return false;
    }
    field.assign(text.substr(pos, length));
    pos += length + 1;
    return true;
}

} // namespace

Preferences& Preferences::Instance()
{
    static Preferences instance;
    return instance;
}

void Preferences::Reset()
{
    Preferences& p = Instance();
    // Both steps are needed: with the store still bound, a Save after the reset would write an
    // empty set over the stored values.
    p._values.clear();
    p.UseMemoryOnly();
}

bool Preferences::Open(const std::filesystem::path& file)
{
    return Open(std::make_shared<DiskPrivateStore>(file.parent_path()), file.filename().string());
}

bool Preferences::Open(std::shared_ptr<IPrivateStore> store, std::string name)
{
    _store = std::move(store);
    _name = std::move(name);
    _values.clear();

    std::string problem;
    // A name may carry folders: "a/b.txt" asks for the folder "a", and a name without a slash asks
    // for the private folder itself.
    const std::size_t slash = _name.rfind('/');
    if (!_store->MakeFolder(slash == std::string::npos ? std::string() : _name.substr(0, slash), problem)) {
        Log::Warning("Preferences: " + problem + "; the preferences stay in memory and are not saved");
        return false;
    }

    // Parsed into a local, because a rejected text can leave the entries read before its error;
    // `_values` takes them only after success. Parse clears its target first, so a backup parsed
    // after a bad file starts clean.
    Values loaded;
    const IPrivateStore::LoadResult result = _store->Load(
        _name, [&loaded](const std::string& text, std::string& why) { return Parse(text, loaded, why); }, MAX_FILE_BYTES);
    switch (result.Result) {
    case IPrivateStore::Outcome::Loaded:
        _values = std::move(loaded);
        return true;
    case IPrivateStore::Outcome::LoadedBackup:
        _values = std::move(loaded);
        Log::Warning("Preferences: " + Where() + " is " + result.FileProblem + "; loaded the backup " +
            _store->BackupWhere(_name));
        return true;
    // A first run is no failure, so it returns true with an empty map.
    case IPrivateStore::Outcome::Missing:
        Log::Info("Preferences: no stored preferences at " + Where() + " yet; starting empty");
        return true;
    case IPrivateStore::Outcome::Failed: break;
    }
    Log::Warning("Preferences: " + Where() + " is " + result.FileProblem + " and its backup is " +
        result.BackupProblem + "; starting with empty preferences");
    // The map is still empty from the clear above and the store stays bound, so a later Save
    // writes under the same name.
    return false;
}

void Preferences::UseMemoryOnly()
{
    _store.reset();
    _name.clear();
}

int Preferences::GetInt(const std::string& key, int defaultValue) const
{
    // The types are not converted: a key set to the int 1 gives GetFloat its default, just as an
    // absent key does. The other getters work the same way.
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const
{
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const
{
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { _values[key] = value; }
void Preferences::SetFloat(const std::string& key, float value) { _values[key] = value; }
void Preferences::SetString(const std::string& key, const std::string& value) { _values[key] = value; }

// True for a value of any type, so a getter of another type can still return its default for this
// key.
bool Preferences::HasKey(const std::string& key) const { return _values.count(key) != 0; }
void Preferences::DeleteKey(const std::string& key) { _values.erase(key); }
void Preferences::DeleteAll() { _values.clear(); }

std::vector<PreferenceEntry> Preferences::Entries() const
{
    std::vector<PreferenceEntry> entries;
    entries.reserve(_values.size());
    for (const auto& [key, value] : _values) {
        PreferenceEntry e;
        e.Key = key;
        // Valid only while PreferenceType lists its members in the order of the alternatives in
        // Value.
        e.Type = static_cast<PreferenceType>(value.index());
        e.Value = ValueText(value);
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string Preferences::Serialize(const Values& values)
{
    std::string text;
    text += MAGIC;
    text += NumberText(FORMAT_VERSION);
    text += '\n';
    // The map walks its keys in order, so equal values give equal text. Lengths count bytes; an
    // empty string under "name" becomes "s 4 name 0 " and a newline, which ReadField accepts as a
    // field of length 0.
    for (const auto& [key, value] : values) {
        std::string v = ValueText(value);
        text += TypeLetter(value);
        text += ' ';
        text += NumberText(key.size());
        text += ' ';
        text += key;
        text += ' ';
        text += NumberText(v.size());
        text += ' ';
        text += v;
        text += '\n';
    }
    // Must come last, since the checksum covers all the text before it.
    ClosingLine::Append(text, values.size());
    return text;
}

bool Preferences::Parse(const std::string& textIn, Values& values, std::string& problem)
{
    const std::string_view text = textIn;
    values.clear();
    if (text.empty()) {
        problem = "empty";
        return false;
    }
    // A text shorter than the magic is compared with only as much of it, so "lurv" passes here and
    // is reported below as truncated, not as some other kind of file.
    if (text.substr(0, MAGIC.size()) != MAGIC.substr(0, std::min(MAGIC.size(), text.size()))) {
        problem = "garbled (not a preferences file)";
        return false;
    }
    std::size_t headerEnd = text.find('\n');
    if (headerEnd == std::string_view::npos) {
        problem = "truncated";
        return false;
    }
    int version = 0;
    // In "lurv-prefs 1" the magic takes 11 bytes and the newline is at 12, so the version is the
    // one byte between.
    if (headerEnd < MAGIC.size() || !ParseNumber(text.substr(MAGIC.size(), headerEnd - MAGIC.size()), version)) {
        problem = "garbled (bad header)";
        return false;
    }
    // Checked before the closing line, so that a file of another format is reported by its version
    // and not as damaged.
    if (version != FORMAT_VERSION) {
        problem = "of unknown format version " + std::to_string(version);
        return false;
    }

    std::string_view body;
    std::size_t count = 0;
    if (!ClosingLine::Split(text, body, count, problem)) return false;
    // The body must reach past the header's newline, or the entries would start beyond its end.
    if (body.size() <= headerEnd) {
        problem = "truncated";
        return false;
    }

    std::size_t pos = headerEnd + 1;
    while (pos < body.size()) {
        char type = body[pos];
        if (pos + 1 >= body.size() || body[pos + 1] != ' ' || (type != 'i' && type != 'f' && type != 's')) {
            problem = "garbled (bad entry)";
            return false;
        }
        pos += 2;
        std::string key;
        std::string valueText;
        // The key ends with a space and the value with a newline; a wrong length lands on some
        // other byte and is normally caught here.
        if (!ReadField(body, pos, ' ', key) || !ReadField(body, pos, '\n', valueText)) {
            problem = "garbled (bad entry)";
            return false;
        }
        Value value;
        if (type == 'i') {
            int i = 0;
            if (!ParseNumber(std::string_view(valueText), i)) {
                problem = "garbled (bad number under " + key + ")";
                return false;
            }
            value = i;
        } else if (type == 'f') {
            float f = 0.0f;
            if (!ParseNumber(std::string_view(valueText), f)) {
                problem = "garbled (bad number under " + key + ")";
                return false;
            }
            value = f;
        } else {
            value = std::move(valueText);
        }
        // Serialize writes each key once, so a repeat means damage; emplace would otherwise keep
        // the first value silently.
        if (!values.emplace(std::move(key), std::move(value)).second) {
            problem = "garbled (a key stored twice)";
            return false;
        }
    }
    // Repeats were refused above, so the map's size is the number of entries read.
    if (values.size() != count) {
        problem = "garbled (entry count mismatch)";
        return false;
    }
    return true;
}

bool Preferences::Save()
{
    // Succeeds without writing, so callers need not ask whether a file is bound.
    if (IsMemoryOnly()) return true;
    std::string problem;
    if (!_store->Write(_name, Serialize(_values), problem)) {
        Log::Warning("Preferences: could not save " + Where() + ": " + problem +
            "; the values stay in memory");
        return false;
    }
    return true;
}

} // namespace engine
