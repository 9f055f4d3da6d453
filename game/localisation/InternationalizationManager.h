#pragma once

#include "game/localisation/CallbackList.h"
#include "game/localisation/CultureInfo.h"
#include "game/localisation/LocalizationData.h"
#include "game/localisation/StringFormat.h"
#include "game/localisation/SystemLanguage.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Kestrune::Internationalization {

// The one entry point for translated texts: holds the parsed table, decides the current
// language (the saved choice, else the device's, checked against the table's columns with a
// fallback) and answers lookups by key. A missing text never fails: it shows as the marked
// composite key, so the gap is visible on screen.
class InternationalizationManager {
public:
    // The single manager, made on first use from the stored template "InternationalizationManager"
    // and initialised.
    static InternationalizationManager& Instance();
    // Forgets the single manager, so the next Instance() builds it anew (a new world in tests).
    static void ResetInstance();

    // A manager over a table text; call Initialize() before use.
    InternationalizationManager(std::string tableText, SystemLanguage fallbackLanguage);
    // A manager from a stored template: "i18n" is the resource path of the table, "_fallbackLanguage"
    // a device-language name ("English" when absent). A missing table or a broken template warns
    // and leaves the manager with an empty table.
    static std::unique_ptr<InternationalizationManager> FromTemplate(const nlohmann::json& stored);

    // Derives the fallback code from the fallback language, then parses the table text.
    void Initialize();
    // Drops the table; it is not reloaded by itself (every lookup then shows the marked key).
    void ClearCache();

    // The current table; null after ClearCache().
    const TranslationMap* Translations() const { return _translations ? &*_translations : nullptr; }
    const std::vector<std::string>& Languages() const { return _languages; }
    const std::string& FallbackLanguageCode() const { return _fallbackLanguageCode; }

    // The code of the device language by the code table; the device is the current engine's,
    // and no engine counts as a device that names no language.
    static std::string GetSystemLanguage();
    // The language code table: "de" for German, "gr" for Greek, "zh-Hant" for Traditional
    // Chinese, "en" for every language the table has no code for.
    static std::string GetLanguageCode(SystemLanguage language);

    // The choice stored under SAVED_LANGUAGE_KEY, or none.
    std::optional<std::string> SavedLanguage() const;
    // Stores (or, for none, deletes) the choice and saves the store, lets the next read of
    // Language() decide anew, then raises ChangedLanguage.
    void SetSavedLanguage(const std::optional<std::string>& language);

    // The current code: decided once (saved choice, else device), then checked on every read
    // against the table's languages ("zh-Hant" falls back to "zh-Hans", anything else missing
    // to the fallback code).
    const std::string& Language();
    // Sets the current code without saving or callbacks; it is checked at the next read.
    void SetLanguage(std::string language) { _language = std::move(language); }

    // The culture of the current language; a code that names no culture takes the culture of
    // the language it stands for ("gr" is Greek, "el"), else the invariant culture.
    CultureInfo DefaultCultureForCurrentLanguage();
    // The device's own culture when its language is the current one, else the default culture.
    CultureInfo GetLanguageAwareCulture();

    // Every plain key once, sorted: the part of each composite key after its last "###".
    std::vector<std::string> GetAllKeys() const;
    static std::string CreateKey(std::string_view language, std::string_view key);

    // The text of the key in the current language, or "###<composite key>###" with a warning.
    std::string GetString(std::string_view key);
    // GetString(key) with its "{0}" items replaced by the arguments, in the default culture of
    // the current language; a text that is no valid format for them is returned unformatted,
    // with a warning.
    std::string GetStringFormat(std::string_view key, std::span<const FormatArgument> formatParams);

    // Raised when the saved language is set.
    CallbackList ChangedLanguage;

    static constexpr std::string_view SAVED_LANGUAGE_KEY = "InternationalizationManager_SavedLanguage";
    static constexpr std::string_view TEMPLATE_PATH = "InternationalizationManager";

private:
    void Import(std::string_view text);

    std::string i18n;
    SystemLanguage _fallbackLanguage = SystemLanguage::English;
    std::optional<TranslationMap> _translations;
    // Keys that have a row in the table: in a language whose cell the row lacks they read empty.
    std::unordered_set<std::string> _keys;
    std::string _fallbackLanguageCode = "en";
    std::vector<std::string> _languages;
    std::optional<std::string> _language;

    static std::unique_ptr<InternationalizationManager> _instance;
};

} // namespace Kestrune::Internationalization
