#pragma once

#include <optional>
#include <string>

namespace Kestrune::ProjectBuilder {

// What a build was: product, version, platform, numbers, revision, time and toolchain. The build
// writes it as the JSON text resource FILE_NAME; the program reads it back with TryGetBuildInfo.
// A member absent from the JSON leaves its field without a value.
class BuildInfo {
public:
    std::optional<std::string> ProductName;
    std::optional<std::string> ProductVersion;
    std::optional<std::string> Platform;
    std::optional<std::string> BuildNumber;
    std::optional<std::string> Commit;
    std::optional<std::string> CreationTime;
    std::optional<std::string> EngineVersion;
    std::optional<std::string> CloudBuildNumber;
    std::optional<std::string> CloudBuildTarget;

    static constexpr const char* FILE_NAME = "generated_BuildInfo";

    // True with the record read from the resource; false with none (and a warning) when the
    // resource is missing or is not a JSON object of strings.
    static bool TryGetBuildInfo(std::optional<BuildInfo>& info);
    // Parses the resource format; none when the text does not fit it.
    static std::optional<BuildInfo> FromJson(const std::string& text);
    // The record as the resource's JSON object (fields without a value are left out).
    std::string ToString() const;
};

} // namespace Kestrune::ProjectBuilder
