#pragma once

#include <cstddef>
#include <vector>

// Where a line of text may break: between words, between characters of scripts written without
// spaces, and never before closing punctuation. Shared by plain and rich text layout, whose
// pending glyph entries both carry a code point `cp`, a pen position `x` and an `advance`.
namespace engine::LineBreak {

inline bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// Characters of scripts written without spaces, between which a line may break.
inline bool IsCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line (a break before it moves back one character).
inline bool NoBreakBefore(char32_t c)
{
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0x300D: case 0x300F: case 0xFF09: case 0x3009: case 0x300B: case 0x30FC: case 0x3063: case 0x30C3:
    case U'!': case U'?': case U'.': case U',': case U':': case U';': case U')':
        return true;
    default:
        return false;
    }
}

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
// `next` is the incoming character, before which the line may break too.
template <typename Entry>
std::size_t LastBreak(const std::vector<Entry>& entries, char32_t next)
{
    const std::size_t n = entries.size();
    auto allowedBefore = [&](std::size_t i, char32_t cp) {
        if (i == 0) return false;
        const char32_t prev = entries[i - 1].cp;
        if (IsSpace(cp)) return false;
        if (NoBreakBefore(cp)) return false;
        return IsSpace(prev) || IsCjk(cp) || IsCjk(prev);
    };
    if (allowedBefore(n, next)) return n;
    for (std::size_t i = n; i-- > 1;) {
        if (allowedBefore(i, entries[i].cp)) return i;
    }
    return 0;
}

} // namespace engine::LineBreak
