/*
 * Converts a build record between optional string fields and JSON text through one table that
 * pairs JSON names with member pointers. Loading fetches the resource text and passes it to the
 * parser, and either failure becomes a warning and an empty result. Parsing and printing walk the
 * same table, so both use the same names.
 */
#include "core/BuildInfo.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace Kestrune::ProjectBuilder {

namespace {

using Field = std::optional<std::string> BuildInfo::*;

// A new field needs a row here to be read or printed, and the count of 9 in both array types must
// grow with it.
const std::array<std::pair<const char*, Field>, 9>& Fields()
{
    static const std::array<std::pair<const char*, Field>, 9> fields = {{
        {"ProductName", &BuildInfo::ProductName},
        {"ProductVersion", &BuildInfo::ProductVersion},
        {"Platform", &BuildInfo::Platform},
        {"BuildNumber", &BuildInfo::BuildNumber},
        {"Commit", &BuildInfo::Commit},
        {"CreationTime", &BuildInfo::CreationTime},
        {"EngineVersion", &BuildInfo::EngineVersion},
        {"CloudBuildNumber", &BuildInfo::CloudBuildNumber},
        {"CloudBuildTarget", &BuildInfo::CloudBuildTarget},
    }};
    return fields;
}

} // namespace

std::optional<BuildInfo> BuildInfo::FromJson(const std::string& text)
{
    // The false argument turns exceptions off, so malformed text yields a discarded value that the
    // next line tests.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    BuildInfo info;
    for (const auto& [name, field] : Fields()) {
        auto it = json.find(name);
        // A null counts as absent, so {"Commit": null} leaves Commit empty, while {"BuildNumber":
        // 12} fails the whole record below.
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string()) return std::nullopt;
        info.*field = it->get<std::string>();
    }
    return info;
}

bool BuildInfo::TryGetBuildInfo(std::optional<BuildInfo>& info)
{
    // Cleared first, so a missing resource cannot leave the caller's earlier record in place.
    info.reset();
    const std::optional<std::string> text = engine::Resources::LoadText(FILE_NAME);
    if (!text) {
        engine::Log::Warning(std::string("BuildInfo: Serialized BuildInfo resource file not found at ") + FILE_NAME +
                             ".");
        return false;
    }
    info = FromJson(*text);
    if (!info) {
        engine::Log::Warning("BuildInfo: Failed to deserialize BuildInfo from '" + *text + "'.");
        return false;
    }
    return true;
}

std::string BuildInfo::ToString() const
{
    // The ordered type keeps insertion order, so members come out in table order, not sorted by
    // name.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [name, field] : Fields()) {
        if (this->*field) json[name] = *(this->*field);
    }
    return json.dump();
}

} // namespace Kestrune::ProjectBuilder
