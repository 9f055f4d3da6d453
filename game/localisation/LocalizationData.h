#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kestrune::Internationalization {

// Composite key ("de###K") to translated text.
using TranslationMap = std::unordered_map<std::string, std::string>;

// The parsed localisation table: one tab-separated row per line, cell 0 the key, every further
// cell the text in the language its header cell names. The header line is read as a row too,
// so every language column also maps the header's cell 0 to the language code itself.
class LocalizationData {
public:
    TranslationMap Translations;
    // Language codes of the header in column order, empty header cells left out.
    std::vector<std::string> Languages;

    // Parses a whole table. Never fails: gaps become empty texts with a warning each, lines
    // with an empty key are skipped with a warning, and a text of fewer than two lines gives
    // an empty table. A composite key met twice keeps the text of the later line.
    static LocalizationData Create(std::string_view text);

    // The language code, "###", then the key.
    static std::string CreateKey(std::string_view language, std::string_view key);

    // Removes leading and trailing white space: ASCII space, tab, CR, LF, VT, FF and the
    // Unicode space characters (no-break, ideographic, line and paragraph separators, ...).
    static std::string_view Trim(std::string_view text);

    static constexpr std::string_view KEY_SEPARATOR = "###";
};

} // namespace Kestrune::Internationalization
