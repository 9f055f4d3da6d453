/*
 * Resolves a culture name to its number separators. Find first normalises the spelling, then
 * matches only the language part against a fixed table, so a region or script stays in the name
 * without affecting the separators. Malformed names and unlisted languages both give no culture.
 */
#include "game/localisation/CultureInfo.h"

#include <array>

namespace Kestrune::Internationalization {

namespace {

struct NumberConventions {
    std::string_view Language;
    std::string_view DecimalSeparator;
    std::string_view GroupSeparator;
};

// "\u00A0" is the no-break space and "\u202F" the narrow no-break space these languages
// group digits with.
constexpr std::array<NumberConventions, 18> CONVENTIONS{{
    {"en", ".", ","},
    {"de", ",", "."},
    {"fr", ",", "\u202F"},
    {"it", ",", "."},
    {"es", ",", "."},
    {"pt", ",", "."},
    {"nl", ",", "."},
    {"da", ",", "."},
    {"sv", ",", "\u00A0"},
    {"no", ",", "\u00A0"},
    {"nb", ",", "\u00A0"},
    {"fi", ",", "\u00A0"},
    {"cs", ",", "\u00A0"},
    {"ru", ",", "\u00A0"},
    {"el", ",", "."},
    {"ja", ".", ","},
    {"ko", ".", ","},
    {"zh", ".", ","},
}};

// These helpers handle ASCII only and so do not depend on the C locale.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// "de_at" -> "de-AT", "zh-hant-tw" -> "zh-Hant-TW": language lower case, script title case,
// region upper case, as culture names are written.
std::optional<std::string> NormaliseName(std::string_view name)
{
    std::string result;
    std::size_t start = 0;
    int index = 0;
    // The <= lets an empty name or a trailing separator produce an empty subtag, which is refused:
    // for "de-" the second round starts at 3, the size of the name.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("-_", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view subtag = name.substr(start, end - start);
        if (subtag.empty() || subtag.size() > 8) return std::nullopt;
        for (char c : subtag) {
            if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9')) return std::nullopt;
        }
        if (index > 0) result.push_back('-');
        for (std::size_t i = 0; i < subtag.size(); ++i) {
            const char c = subtag[i];
            // Position is tested before length, or a two-letter language would be upper-cased like
            // a region.
            if (index == 0) result.push_back(Lower(c));
            else if (subtag.size() == 4) result.push_back(i == 0 ? Upper(c) : Lower(c));
            else if (subtag.size() == 2) result.push_back(Upper(c));
            else result.push_back(Lower(c));
        }
        ++index;
        // After the last subtag this is size + 1, which ends the loop.
        start = end + 1;
    }
    return result;
}

} // namespace

const CultureInfo& CultureInfo::InvariantCulture()
{
    static const CultureInfo invariant{"", "iv", ".", ","};
    return invariant;
}

std::optional<CultureInfo> CultureInfo::Find(std::string_view name)
{
    const std::optional<std::string> normalised = NormaliseName(name);
    if (!normalised) return std::nullopt;
    // Without a hyphen find gives npos, which substr clips, so "de" stays whole.
    const std::string_view language = std::string_view(*normalised).substr(0, normalised->find('-'));
    for (const NumberConventions& conventions : CONVENTIONS) {
        if (conventions.Language != language) continue;
        // "pt_br" arrives here as "pt-BR" with language "pt" and takes the "pt" row: decimal
        // comma, grouping point.
        return CultureInfo{*normalised, std::string(language), std::string(conventions.DecimalSeparator),
            std::string(conventions.GroupSeparator)};
    }
    return std::nullopt;
}

} // namespace Kestrune::Internationalization
