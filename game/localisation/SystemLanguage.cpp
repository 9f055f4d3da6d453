/*
 * Turns a platform's locale tag into a SystemLanguage, and converts between language values and
 * their stored names. A tag is cut at its encoding or modifier, split into lower-case subtags, and
 * its first subtag is looked up in SUBTAGS; only Chinese goes on to look at the later subtags.
 * Names go through NAMES, which is read in both directions, so a name written out reads back as
 * the same value. Nothing here keeps state between calls.
 */
#include "game/localisation/SystemLanguage.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Kestrune::Internationalization {

namespace {

// The size has to equal the number of rows. Spare rows would be value-initialised to the first
// enumerator with an empty name, and SystemLanguageFromName would then take an empty string for
// Afrikaans. A new enumerator needs a row here, or its name comes out as "Unknown".
constexpr std::array<std::pair<SystemLanguage, std::string_view>, 43> NAMES{{
    {SystemLanguage::Afrikaans, "Afrikaans"},
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::Basque, "Basque"},
    {SystemLanguage::Belarusian, "Belarusian"},
    {SystemLanguage::Bulgarian, "Bulgarian"},
    {SystemLanguage::Catalan, "Catalan"},
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::Czech, "Czech"},
    {SystemLanguage::Danish, "Danish"},
    {SystemLanguage::Dutch, "Dutch"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::Estonian, "Estonian"},
    {SystemLanguage::Faroese, "Faroese"},
    {SystemLanguage::Finnish, "Finnish"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Greek, "Greek"},
    {SystemLanguage::Hebrew, "Hebrew"},
    {SystemLanguage::Hungarian, "Hungarian"},
    {SystemLanguage::Icelandic, "Icelandic"},
    {SystemLanguage::Indonesian, "Indonesian"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Latvian, "Latvian"},
    {SystemLanguage::Lithuanian, "Lithuanian"},
    {SystemLanguage::Norwegian, "Norwegian"},
    {SystemLanguage::Polish, "Polish"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Romanian, "Romanian"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::SerboCroatian, "SerboCroatian"},
    {SystemLanguage::Slovak, "Slovak"},
    {SystemLanguage::Slovenian, "Slovenian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Swedish, "Swedish"},
    {SystemLanguage::Thai, "Thai"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Ukrainian, "Ukrainian"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Unknown, "Unknown"},
}};

// ISO 639 language subtags, with the older and macro-language codes platforms still report
// (iw, in, nb, nn, sh, mo).
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 48> SUBTAGS{{
    {"af", SystemLanguage::Afrikaans},
    {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},
    {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},
    {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},
    {"mo", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
}};

// Shifts only the bytes A to Z, so the result does not depend on the process locale and other
// bytes pass through unchanged.
std::string ToLowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Expects lower-case subtags with the language at index 0, which both loops skip. That is why "mo"
// here can be a region while SUBTAGS has it as a language.
SystemLanguage ChineseVariant(const std::vector<std::string>& subtags)
{
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        if (subtags[i] == "hant") return SystemLanguage::ChineseTraditional;
        if (subtags[i] == "hans") return SystemLanguage::ChineseSimplified;
    }
    // Regions count only after no script was found in any subtag: "zh-Hans-HK" is Simplified,
    // although "zh-HK" is Traditional. With neither, as in plain "zh", the general Chinese value
    // is kept.
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        const std::string& region = subtags[i];
        if (region == "tw" || region == "hk" || region == "mo") return SystemLanguage::ChineseTraditional;
        if (region == "cn" || region == "sg" || region == "my") return SystemLanguage::ChineseSimplified;
    }
    return SystemLanguage::Chinese;
}

} // namespace

SystemLanguage SystemLanguageFromTag(std::string_view tag)
{
    // POSIX locales carry an encoding and a modifier after the region: "sr_RS.UTF-8@latin".
    const std::size_t tail = tag.find_first_of(".@");
    // The cut comes before the split because an encoding may itself contain a hyphen:
    // "sr_RS.UTF-8@latin" becomes "sr_RS", not "sr", "RS.UTF", "8@latin".
    if (tail != std::string_view::npos) tag = tag.substr(0, tail);

    std::vector<std::string> subtags;
    std::size_t start = 0;
    // The last subtag ends at tag.size(), which puts start one past it and stops the loop.
    // "zh-Hant-TW" has 10 characters: start goes 0, 3, 8, then 11. An empty tag still yields one
    // empty subtag.
    while (start <= tag.size()) {
        std::size_t end = tag.find_first_of("-_", start);
        if (end == std::string_view::npos) end = tag.size();
        subtags.push_back(ToLowerAscii(tag.substr(start, end - start)));
        start = end + 1;
    }
    // Catches an empty tag and one that begins with a separator or a dot. "C" and "POSIX" get past
    // this and end as Unknown because no row matches them.
    if (subtags.empty() || subtags[0].empty()) return SystemLanguage::Unknown;

    for (const auto& [subtag, language] : SUBTAGS) {
        if (subtags[0] != subtag) continue;
        return language == SystemLanguage::Chinese ? ChineseVariant(subtags) : language;
    }
    return SystemLanguage::Unknown;
}

// The returned view refers to a string literal, so it stays valid for the whole run. The fallback
// is reached only by a value outside the enumerators, since each of them has a row.
std::string_view SystemLanguageName(SystemLanguage language)
{
    for (const auto& [value, name] : NAMES) {
        if (value == language) return name;
    }
    return "Unknown";
}

// "Unknown" is a name like the others and gives the value Unknown; nullopt means the text matched
// no row.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name)
{
    for (const auto& [value, valueName] : NAMES) {
        if (valueName == name) return value;
    }
    return std::nullopt;
}

} // namespace Kestrune::Internationalization
