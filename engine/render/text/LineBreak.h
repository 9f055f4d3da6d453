#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

// Where a line of text may break. The opportunities come from the Unicode line breaking rules
// (between words, between characters of scripts written without spaces, never before closing
// punctuation or after opening punctuation), tightened where the rules are looser than the
// game's labels want: Korean breaks only between words, as it is written with spaces, and
// Japanese small kana and the long vowel mark never start a line. Shared by plain and rich
// text layout, whose pending glyph entries both carry a code point `cp`, a pen position `x`,
// an `advance` and `breakBefore`, a line may break before the entry.
namespace engine::LineBreak {

inline bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// For each code point, whether a line may break just before it (never before the first).
// `language` is the text's language code ("en", "ja", "zh-Hant", ...).
std::vector<bool> BreaksBefore(std::span<const char32_t> text, std::string_view language);

// Advance width of a line without its trailing spaces.
template <typename Entry>
float LineWidth(const std::vector<Entry>& entries)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!IsSpace(it->cp)) return it->x + it->advance;
    }
    return 0.0f;
}

// Where the line may break so that entries[index..] move to the next line; 0 when nowhere.
// `next` is the incoming entry, before which the line may break too.
template <typename Entry>
std::size_t LastBreak(const std::vector<Entry>& entries, const Entry& next)
{
    const std::size_t n = entries.size();
    if (n > 0 && next.breakBefore && !IsSpace(next.cp)) return n;
    for (std::size_t i = n; i-- > 1;) {
        if (entries[i].breakBefore) return i;
    }
    return 0;
}

} // namespace engine::LineBreak
