#include "game/localisation/LocalizationData.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace Kestrune::Internationalization {

namespace {

// Length of the white-space character that starts `text`, 0 when it starts with none.
std::size_t LeadingSpaceLength(std::string_view text)
{
    if (text.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
    if (text.size() >= 2 && b0 == 0xC2) {
        const auto b1 = static_cast<unsigned char>(text[1]);
        if (b1 == 0x85 || b1 == 0xA0) return 2; // U+0085, U+00A0
    }
    if (text.size() >= 3) {
        const auto b1 = static_cast<unsigned char>(text[1]);
        const auto b2 = static_cast<unsigned char>(text[2]);
        if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;                 // U+1680
        if (b0 == 0xE2 && b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) {
            return 3;                                                          // U+2000-200A, 2028, 2029, 202F
        }
        if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;                 // U+205F
        if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;                 // U+3000
    }
    return 0;
}

// Length of the white-space character that ends `text`, 0 when it ends with none.
std::size_t TrailingSpaceLength(std::string_view text)
{
    if (text.empty()) return 0;
    const auto last = static_cast<unsigned char>(text.back());
    if (last == ' ' || (last >= 0x09 && last <= 0x0D)) return 1;
    // A multi-byte character ends in a continuation byte; try the two lengths white space uses.
    for (std::size_t length : {std::size_t{2}, std::size_t{3}}) {
        if (text.size() >= length && LeadingSpaceLength(text.substr(text.size() - length)) == length) {
            return length;
        }
    }
    return 0;
}

// Splits at every occurrence of `separator`, keeping empty pieces (n separators give n + 1 pieces).
void Split(std::string_view text, char separator, std::vector<std::string_view>& pieces)
{
    pieces.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A backslash followed by n stands for a line break; there is no other escape.
std::string Unescape(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result.push_back('\n');
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

// The languages of the columns from `first` on, for a warning: the first few by name.
std::string LanguageList(const std::vector<std::string_view>& languages, std::size_t first)
{
    constexpr std::size_t NAMED = 8;
    std::string list;
    std::size_t named = 0;
    for (std::size_t j = first; j < languages.size() && named < NAMED; ++j, ++named) {
        if (!list.empty()) list += ", ";
        list += languages[j].empty() ? std::string_view("(no language)") : languages[j];
    }
    if (languages.size() - first > NAMED) list += " and " + std::to_string(languages.size() - first - NAMED) + " more";
    return list;
}

} // namespace

std::string_view LocalizationData::Trim(std::string_view text)
{
    while (std::size_t length = LeadingSpaceLength(text)) text.remove_prefix(length);
    while (std::size_t length = TrailingSpaceLength(text)) text.remove_suffix(length);
    return text;
}

std::string LocalizationData::CreateKey(std::string_view language, std::string_view key)
{
    std::string composite;
    composite.reserve(language.size() + KEY_SEPARATOR.size() + key.size());
    composite.append(language).append(KEY_SEPARATOR).append(key);
    return composite;
}

LocalizationData LocalizationData::Create(std::string_view text)
{
    LocalizationData data;

    std::vector<std::string_view> lines;
    Split(text, '\n', lines);
    if (lines.size() < 2) {
        engine::Log::Info("InternationalizationManager Import: Error less then 2 Lines");
        return data;
    }
    // The empty piece after a final line feed is no line of the table.
    if (lines.back().empty()) lines.pop_back();

    std::vector<std::string_view> header;
    Split(lines[0], '\t', header);
    // Column j's language; a header cell that is blank belongs to no language. Blank rather
    // than empty, so that the carriage return of a CRLF header's empty last cell reads the same
    // as the empty cell of an LF header.
    std::vector<std::string_view> columnLanguages;
    for (std::size_t j = 1; j < header.size(); ++j) {
        const std::string_view language = Trim(header[j]);
        columnLanguages.push_back(language);
        if (!language.empty()) data.Languages.emplace_back(language);
    }
    // Two columns of one language overwrite each other in every row.
    bool columnsRepeat = false;
    {
        std::unordered_set<std::string_view> seen;
        for (std::string_view language : columnLanguages) columnsRepeat = !seen.insert(language).second || columnsRepeat;
    }

    // A key met again replaces every text of its earlier line, so only the last line of each
    // key is stored; knowing it first keeps the work proportional to the table's text.
    std::vector<std::string_view> cells;
    std::unordered_map<std::string_view, std::size_t> lastLineOf;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view key = line.substr(0, line.find('\t'));
        if (!key.empty()) lastLineOf[key] = i;
    }
    std::unordered_set<std::string_view> keysSeen;

    for (std::size_t i = 0; i < lines.size(); ++i) {
        Split(lines[i], '\t', cells);
        const std::string_view key = cells[0];
        if (key.empty()) {
            engine::Log::Warning("LocalizationData.Import(): An unexpected empty line was detected. "
                                 "This should not be able to be imported.");
            continue;
        }
        if (columnLanguages.empty()) continue;
        const bool duplicate = !keysSeen.insert(key).second || columnsRepeat;
        auto warnDuplicate = [&] {
            if (duplicate) {
                engine::Log::Warning("LocalizationData duplicate key " + std::string(key) +
                                     ": the texts of its last line are used");
            }
        };
        if (lastLineOf.at(key) != i) {
            warnDuplicate();
            continue;
        }
        data.Keys.emplace(key);
        const std::size_t present = std::min(cells.size() - 1, columnLanguages.size());
        for (std::size_t j = 1; j <= present; ++j) {
            std::string translation;
            const std::string_view cell = Trim(cells[j]);
            if (cell.empty()) {
                engine::Log::Warning("LocalizationData empty translation for " + std::string(key));
            } else {
                translation = Unescape(cell);
            }
            data.Translations.insert_or_assign(CreateKey(columnLanguages[j - 1], key), std::move(translation));
        }
        if (present < columnLanguages.size()) {
            engine::Log::Warning("LocalizationData missing " + std::to_string(columnLanguages.size() - present) +
                                 " translation(s) for " + std::string(key) + ": " +
                                 LanguageList(columnLanguages, present));
        }
        warnDuplicate();
    }
    return data;
}

} // namespace Kestrune::Internationalization
