#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Kestrune::Internationalization {

// Composite key ("de###K") to translated text.
using TranslationMap = std::unordered_map<std::string, std::string>;

// The parsed localisation table: one tab-separated row per line, cell 0 the key, every further
// cell the text in the language its header cell names. The header line is read as a row too,
// so every language column also maps the header's cell 0 to the language code itself.
class LocalizationData {
public:
    // The texts the table holds; a cell missing from a short row has no entry (the key reads as
    // an empty text in that language, see Keys).
    TranslationMap Translations;
    // Every key that has a row, the header's cell 0 included.
    std::unordered_set<std::string> Keys;
    // Language codes of the header in column order, empty header cells left out.
    std::vector<std::string> Languages;

    // Parses a whole table, in time and memory proportional to its text. Never fails: a blank
    // cell becomes an empty text with a warning, a short row gets one warning naming the
    // languages it lacks, lines with an empty key are skipped with a warning (the empty piece
    // after a final line feed silently), and a text of fewer than two lines gives an empty
    // table. A key met twice keeps the texts of its later line only.
    static LocalizationData Create(std::string_view text);

    // The language code, "###", then the key.
    static std::string CreateKey(std::string_view language, std::string_view key);

    // Removes leading and trailing white space: ASCII space, tab, CR, LF, VT, FF and the
    // Unicode space characters (no-break, ideographic, line and paragraph separators, ...).
    static std::string_view Trim(std::string_view text);

    static constexpr std::string_view KEY_SEPARATOR = "###";
};

} // namespace Kestrune::Internationalization
