/*
 * Loads JSON text into a document and reads typed members out of it without throwing on bad input.
 * Read() fetches the bytes through the current game file system and passes them to Parse(), which
 * turns parser exceptions into a warning and nullopt. The getters share one lookup and treat a
 * missing key and a value of the wrong type alike, silently, so the caller decides whether that
 * matters.
 */
#include "engine/assets/JsonFile.h"

#include <cmath>
#include <limits>

#include "engine/assets/AssetLimits.h"
#include "engine/assets/GameFiles.h"
#include "engine/core/Log.h"
#include "engine/platform/IFileSystem.h"

namespace engine {

namespace {

const nlohmann::json* Member(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    // Points into `object`, so the result of GetArray() and GetObject() is valid only while that
    // document lives and the member stays in place.
    return it == object.end() ? nullptr : &*it;
}

} // namespace

std::optional<nlohmann::json> JsonFile::Parse(std::string_view text, const std::string& nameForMessages)
{
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        Log::Warning("JsonFile: could not parse '" + nameForMessages + "': " + e.what());
    } catch (const std::exception& e) {
        Log::Warning("JsonFile: could not parse '" + nameForMessages + "': " + e.what());
    }
    return std::nullopt;
}

std::optional<nlohmann::json> JsonFile::Read(const std::string& filePath)
{
    std::string error;
    const auto bytes = GameFiles::Get()->ReadFile(filePath, AssetLimits{}.MaxFileBytes, &error);
    if (!bytes) {
        Log::Warning("JsonFile: could not open '" + filePath + "': " + error);
        return std::nullopt;
    }
    // The view borrows `bytes`, which outlives the call. An empty file is not valid JSON and ends
    // in the parse warning.
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), filePath);
}

std::optional<std::string> JsonFile::GetString(const nlohmann::json& object, std::string_view key)
{
    const nlohmann::json* m = Member(object, key);
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

std::optional<double> JsonFile::GetNumber(const nlohmann::json& object, std::string_view key)
{
    const nlohmann::json* m = Member(object, key);
    // Integers pass as well; beyond 2^53 the conversion to double may round them.
    if (!m || !m->is_number()) return std::nullopt;
    return m->get<double>();
}

std::optional<long long> JsonFile::GetInteger(const nlohmann::json& object, std::string_view key)
{
    const nlohmann::json* m = Member(object, key);
    if (!m || !m->is_number()) return std::nullopt;
    if (m->is_number_integer()) {
        // Values above the signed maximum would not survive the conversion: 9223372036854775807 is
        // returned, 9223372036854775808 gives none.
        if (m->is_number_unsigned() && m->get<unsigned long long>() > (unsigned long long)std::numeric_limits<long long>::max())
            return std::nullopt;
        return m->get<long long>();
    }
    // A whole number written as 3.0 still counts; fractions and huge values do not.
    const double d = m->get<double>();
    // The bound lies just under 2^53, where doubles still hold each whole number exactly: -3.0
    // gives -3, while 3.5 and 1e16 give none.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    return static_cast<long long>(d);
}

std::optional<bool> JsonFile::GetBool(const nlohmann::json& object, std::string_view key)
{
    const nlohmann::json* m = Member(object, key);
    if (!m || !m->is_boolean()) return std::nullopt;
    return m->get<bool>();
}

const nlohmann::json* JsonFile::GetArray(const nlohmann::json& object, std::string_view key)
{
    const nlohmann::json* m = Member(object, key);
    return m && m->is_array() ? m : nullptr;
}

const nlohmann::json* JsonFile::GetObject(const nlohmann::json& object, std::string_view key)
{
    const nlohmann::json* m = Member(object, key);
    return m && m->is_object() ? m : nullptr;
}

} // namespace engine
