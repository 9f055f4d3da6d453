/*
 * Answers text lookups from a table addressed by language and key. Instance() builds the manager
 * on first use from a stored template, and Initialize() then derives the fallback code and parses
 * the table. Each lookup asks Language() for the current code, which is decided lazily from the
 * saved choice or the device and corrected against the table's columns. Formatting and culture
 * queries build on that same code, so a change of language reaches them all through _language.
 */
#include "game/localisation/InternationalizationManager.h"

#include "engine/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/platform/IDevice.h"
#include "engine/prefs/Preferences.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

namespace Kestrune::Internationalization {

std::unique_ptr<InternationalizationManager> InternationalizationManager::_instance;

namespace {

// Codes of the code table that name no culture, with the culture of the language they stand for.
constexpr std::pair<std::string_view, std::string_view> CULTURE_ALIASES[] = {
    {"gr", "el"},
};

// A platform locale tag without its POSIX encoding and modifier ("de_AT.UTF-8@euro" -> "de_AT").
std::string_view WithoutEncoding(std::string_view tag)
{
    // With neither character present, find_first_of gives npos and substr returns the whole tag.
    return tag.substr(0, tag.find_first_of(".@"));
}

} // namespace

InternationalizationManager& InternationalizationManager::Instance()
{
    if (!_instance) {
        // This flag outlives ResetInstance(), so building the manager again does not register the
        // reset a second time.
        static bool resetRegistered = false;
        if (!resetRegistered) {
            engine::Engine::RegisterStaticReset(&InternationalizationManager::ResetInstance);
            resetRegistered = true;
        }
        if (std::optional<nlohmann::json> stored = engine::Resources::LoadJson(TEMPLATE_PATH)) {
            _instance = FromTemplate(*stored);
        } else {
            engine::Log::Warning("InternationalizationManager: the stored template \"" + std::string(TEMPLATE_PATH) +
                                 "\" could not be loaded; every text shows as its marked key");
            _instance = std::make_unique<InternationalizationManager>(std::string(), SystemLanguage::English);
        }
        // Needed after both branches, since neither the constructor nor FromTemplate parses the
        // table.
        _instance->Initialize();
    }
    return *_instance;
}

// Destroys the manager together with the registrations in ChangedLanguage, so a reference from
// Instance() must not be kept across a reset.
void InternationalizationManager::ResetInstance() { _instance.reset(); }

InternationalizationManager::InternationalizationManager(std::string tableText, SystemLanguage fallbackLanguage)
    : i18n(std::move(tableText)), _fallbackLanguage(fallbackLanguage)
{
}

std::unique_ptr<InternationalizationManager> InternationalizationManager::FromTemplate(const nlohmann::json& stored)
{
    SystemLanguage fallback = SystemLanguage::English;
    std::string tableText;
    if (!stored.is_object()) {
        engine::Log::Warning("InternationalizationManager: the stored template is not an object");
        return std::make_unique<InternationalizationManager>(std::move(tableText), fallback);
    }

    // An absent field keeps English silently; a field that is no string or names no known language
    // keeps it too, but warns.
    const auto fallbackField = stored.find("_fallbackLanguage");
    if (fallbackField != stored.end()) {
        const std::optional<SystemLanguage> named =
            fallbackField->is_string() ? SystemLanguageFromName(fallbackField->get<std::string>()) : std::nullopt;
        if (named) {
            fallback = *named;
        } else {
            engine::Log::Warning("InternationalizationManager: the template's _fallbackLanguage " + fallbackField->dump() +
                                 " names no language; English is used");
        }
    }

    const auto tableField = stored.find("i18n");
    if (tableField == stored.end() || !tableField->is_string()) {
        engine::Log::Warning("InternationalizationManager: the template names no table (i18n)");
    } else if (std::optional<std::string> text = engine::Resources::LoadText(tableField->get<std::string>())) {
        // The template's "i18n" is a path, whereas the member of that name receives the loaded
        // text, which stays unparsed until Initialize().
        tableText = std::move(*text);
    } else {
        engine::Log::Warning("InternationalizationManager: the table \"" + tableField->get<std::string>() +
                             "\" could not be loaded");
    }
    return std::make_unique<InternationalizationManager>(std::move(tableText), fallback);
}

void InternationalizationManager::Initialize()
{
    // Uses the same code table as the device language, so both are compared with the table's
    // columns in the same form.
    _fallbackLanguageCode = GetLanguageCode(_fallbackLanguage);
    Import(i18n);
}

void InternationalizationManager::Import(std::string_view text)
{
    LocalizationData data = LocalizationData::Create(text);
    _translations = std::move(data.Translations);
    _keys = std::move(data.Keys);
    // Replaces the earlier columns, so a repeated Initialize() does not append duplicates.
    _languages.assign(data.Languages.begin(), data.Languages.end());
}

void InternationalizationManager::ClearCache()
{
    // The language list and the table text stay: Language() goes on checking against the old
    // columns, and Initialize() can parse the text again.
    _translations.reset();
    _keys.clear();
}

std::string InternationalizationManager::GetSystemLanguage()
{
    engine::Engine* current = engine::Engine::TryCurrent();
    const std::string tag = current ? current->Device().SystemLanguage() : std::string();
    return GetLanguageCode(SystemLanguageFromTag(tag));
}

std::string InternationalizationManager::GetLanguageCode(SystemLanguage language)
{
    switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return "zh-Hans";
    case SystemLanguage::ChineseTraditional: return "zh-Hant";
    case SystemLanguage::Czech: return "cs";
    case SystemLanguage::Danish: return "da";
    case SystemLanguage::Dutch: return "nl";
    case SystemLanguage::English: return "en";
    case SystemLanguage::Finnish: return "fi";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::German: return "de";
    // This is the table's own code and not a culture name; CULTURE_ALIASES maps it to "el" when a
    // culture is needed.
    case SystemLanguage::Greek: return "gr";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::Japanese: return "ja";
    case SystemLanguage::Korean: return "ko";
    case SystemLanguage::Norwegian: return "no";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Russian: return "ru";
    case SystemLanguage::Spanish: return "es";
    case SystemLanguage::Swedish: return "sv";
    // Even this default is only a candidate, as Language() still checks it against the columns.
    default: return "en";
    }
}

std::optional<std::string> InternationalizationManager::SavedLanguage() const
{
    engine::Preferences& preferences = engine::Preferences::Instance();
    const std::string key(SAVED_LANGUAGE_KEY);
    // Keeps a missing choice apart from a stored empty string, though Language() treats both as no
    // choice.
    if (!preferences.HasKey(key)) return std::nullopt;
    return preferences.GetString(key, "");
}

void InternationalizationManager::SetSavedLanguage(const std::optional<std::string>& language)
{
    engine::Preferences& preferences = engine::Preferences::Instance();
    const std::string key(SAVED_LANGUAGE_KEY);
    if (language) preferences.SetString(key, *language);
    else preferences.DeleteKey(key);
    preferences.Save();
    // Must come before the raise: a callback that reads Language() would otherwise still get the
    // code decided earlier.
    _language.reset();
    if (!ChangedLanguage.Empty()) ChangedLanguage.Raise();
}

const std::string& InternationalizationManager::Language()
{
    if (!_language) {
        std::optional<std::string> saved = SavedLanguage();
        _language = saved && !saved->empty() ? std::move(*saved) : GetSystemLanguage();
    }
    const auto has = [this](std::string_view code) {
        return std::find(_languages.begin(), _languages.end(), code) != _languages.end();
    };
    // The correction overwrites _language, so the original choice is not tried again until the
    // language is set anew. With columns "en" and "zh-Hans" and fallback "en", "zh-Hant" becomes
    // "zh-Hans" and "ru" becomes "en". The fallback code itself may be missing from the columns,
    // as with an empty table, and is returned all the same.
    if (!has(*_language)) {
        _language = (*_language == "zh-Hant" && has("zh-Hans")) ? std::string("zh-Hans") : _fallbackLanguageCode;
    }
    // The reference points into _language, so a caller that needs the code past a change of
    // language must copy it.
    return *_language;
}

CultureInfo InternationalizationManager::DefaultCultureForCurrentLanguage()
{
    const std::string& language = Language();
    if (std::optional<CultureInfo> culture = CultureInfo::Find(language)) return *culture;
    // Reached only by codes that Find does not know: "gr" has no row there, but its alias "el"
    // does, so Greek texts get the decimal comma.
    for (const auto& [code, cultureName] : CULTURE_ALIASES) {
        if (code != language) continue;
        if (std::optional<CultureInfo> culture = CultureInfo::Find(cultureName)) return *culture;
    }
    return CultureInfo::InvariantCulture();
}

CultureInfo InternationalizationManager::GetLanguageAwareCulture()
{
    engine::Engine* current = engine::Engine::TryCurrent();
    const std::string tag = current ? current->Device().SystemLanguage() : std::string();
    // The encoding has to go first, because Find refuses a subtag containing "." or "@".
    std::optional<CultureInfo> deviceCulture = CultureInfo::Find(WithoutEncoding(tag));
    // Keeps the region of the device: with "de_AT" and the current language "de" the result is
    // "de-AT", while with "fr" it is plain "fr".
    if (deviceCulture && deviceCulture->TwoLetterISOLanguageName == Language()) return *deviceCulture;
    return DefaultCultureForCurrentLanguage();
}

std::vector<std::string> InternationalizationManager::GetAllKeys() const
{
    // A key is listed by what follows its last separator, as composite keys are split.
    std::set<std::string, std::less<>> keys;
    for (const std::string& key : _keys) {
        const std::size_t separator = key.rfind(LocalizationData::KEY_SEPARATOR);
        // npos must be caught before the addition: npos + 3 wraps to 2, which would cut the first
        // two characters off a key without a separator.
        keys.emplace(separator == std::string::npos ? key : key.substr(separator + LocalizationData::KEY_SEPARATOR.size()));
    }
    return {keys.begin(), keys.end()};
}

std::string InternationalizationManager::CreateKey(std::string_view language, std::string_view key)
{
    return LocalizationData::CreateKey(language, key);
}

std::string InternationalizationManager::GetString(std::string_view key)
{
    std::string composite = CreateKey(Language(), key);
    if (_translations) {
        const auto found = _translations->find(composite);
        if (found != _translations->end()) return found->second;
        // A short row: the table warned about the cell it lacks when it was read.
        const std::string& language = Language();
        // A known key with a missing cell reads as empty text. The column check matters because
        // Language() may return a fallback code the table has no column for; then the whole
        // language is missing and the marked key is shown instead.
        if (_keys.contains(std::string(key)) &&
            std::find(_languages.begin(), _languages.end(), language) != _languages.end()) {
            return {};
        }
    }
    // After ClearCache() the count stays blank in the warning, which tells a dropped table from an
    // empty one with "0 entries".
    const std::string table = _translations ? std::to_string(_translations->size()) + " entries" : std::string();
    engine::Log::Warning("InternationalizationManager GetString could not found key=" + composite +
                         " in translations=" + table);
    return std::string(LocalizationData::KEY_SEPARATOR) + composite + std::string(LocalizationData::KEY_SEPARATOR);
}

std::string InternationalizationManager::GetStringFormat(std::string_view key,
    std::span<const FormatArgument> formatParams)
{
    // For a missing key this is the marked key, which passes through the formatter like any other
    // text.
    std::string text = GetString(key);
    if (std::optional<std::string> formatted =
            FormatComposite(DefaultCultureForCurrentLanguage(), text, formatParams)) {
        return *formatted;
    }
    engine::Log::Warning("InternationalizationManager GetStringFormat: the text of key=" + std::string(key) +
                         " is no valid format for " + std::to_string(formatParams.size()) +
                         " arguments, shown unformatted: " + text);
    return text;
}

} // namespace Kestrune::Internationalization
