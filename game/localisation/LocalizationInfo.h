#pragma once

#include "game/localisation/ILocalizationInfo.h"

namespace Kestrune::Internationalization {

// The source of this game's localisation table. The table is kept in the repository
// (assets/localization/Lurvanetto.tsv), and SheetID names that source; nothing at run time
// reads these values.
class LocalizationInfo final : public ILocalizationInfo {
public:
    std::string_view SheetID() const override { return SHEET_ID; }
    std::string_view FilePath() const override { return FILE_PATH; }
    std::span<const int> IgnoredColumns() const override { return IGNORED_COLUMNS; }
    std::span<const std::string_view> DynamicallyCreatedKeyPrefixes() const override { return {}; }

    static constexpr std::string_view SHEET_ID = "Lurvanetto-Internationalization-Table-2026-1";
    static constexpr std::string_view FILE_PATH = "Lurvanetto/Static/Internationalization/Lurvanetto.txt";
    // Column 0 holds the keys, not a language.
    static constexpr int IGNORED_COLUMNS[] = {0};
};

} // namespace Kestrune::Internationalization
