#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Kestrune::Internationalization {

// The conventions texts are formatted with: a culture's name and how it writes numbers.
// The game knows the cultures of the languages its table can hold, neutral ("de") and with a
// region or script ("de-AT", "zh-Hant"), plus the invariant culture.
struct CultureInfo {
    std::string Name;                      // "de-AT"; empty for the invariant culture
    std::string TwoLetterISOLanguageName;  // "de"; "iv" for the invariant culture
    std::string NumberDecimalSeparator = ".";
    std::string NumberGroupSeparator = ",";

    static const CultureInfo& InvariantCulture();
    // The culture of a name such as "fr", "pt-BR", "zh-Hant" or "de_AT" (case-insensitive);
    // none when the language part names no culture the game knows ("gr", "pl", "").
    static std::optional<CultureInfo> Find(std::string_view name);
};

} // namespace Kestrune::Internationalization
