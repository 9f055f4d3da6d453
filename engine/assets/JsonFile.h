#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// JSON reading that never lets an exception out: records come from files that may be
// missing or broken, and such a file must cost a warning, not the game.
class JsonFile {
public:
    // Parses text; on a syntax error logs a warning naming `nameForMessages` and the
    // position, and gives none.
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& nameForMessages);
    // Reads and parses a file on disk (a missing file is a warning too).
    static std::optional<nlohmann::json> Read(const std::string& filePath);

    // Typed member look-ups: none when the member is absent or of another type.
    static std::optional<std::string> GetString(const nlohmann::json& object, std::string_view key);
    static std::optional<double> GetNumber(const nlohmann::json& object, std::string_view key);
    static std::optional<long long> GetInteger(const nlohmann::json& object, std::string_view key);
    static std::optional<bool> GetBool(const nlohmann::json& object, std::string_view key);
    static const nlohmann::json* GetArray(const nlohmann::json& object, std::string_view key);
    static const nlohmann::json* GetObject(const nlohmann::json& object, std::string_view key);
};

} // namespace engine
