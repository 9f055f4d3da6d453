#pragma once

#include <optional>
#include <string_view>

namespace Kestrune::Internationalization {

// The languages a device can report, as the language code table knows them. Every value the
// code table does not name maps to English; Unknown is what a device gives for a language it
// has no value for.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

// The device language of a platform locale tag: BCP 47 ("de-DE", "zh-Hant-TW") or POSIX
// ("de_DE.UTF-8", "sr_RS@latin"), case-insensitive. Chinese is told apart by script, then by
// region (TW, HK and MO are Traditional, CN, SG and MY Simplified). Empty, "C", "POSIX" and
// every language without a value give Unknown.
SystemLanguage SystemLanguageFromTag(std::string_view tag);

// The value's name as stored in templates: "English", "ChineseTraditional", ...
std::string_view SystemLanguageName(SystemLanguage language);
// The value of a name (exact, case-sensitive); none for an unknown name.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

} // namespace Kestrune::Internationalization
