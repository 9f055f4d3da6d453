#pragma once

#include <span>
#include <string>
#include <string_view>

namespace Kestrune::Internationalization {

// Where the localisation table's content comes from, for the content tool that writes the
// table file: the source sheet, the file it writes, the sheet columns it leaves out and the
// key prefixes whose keys code makes at run time (so unused-key checks skip them).
class ILocalizationInfo {
public:
    virtual ~ILocalizationInfo() = default;

    virtual std::string_view SheetID() const = 0;
    virtual std::string_view FilePath() const = 0;
    virtual std::span<const int> IgnoredColumns() const = 0;
    virtual std::span<const std::string_view> DynamicallyCreatedKeyPrefixes() const = 0;
};

} // namespace Kestrune::Internationalization
