#include "engine/render/text/LineBreak.h"

#include <linebreak.h>

#include <mutex>
#include <string>

namespace engine::LineBreak {

namespace {

bool IsHangul(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xFFA0 && c <= 0xFFDC);
}

// Small kana, the long vowel mark and their halfwidth forms: they belong to the character
// before them, so a line starting with one reads as a broken word.
bool IsSmallKanaOrLongVowel(char32_t c)
{
    switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x3095: case 0x3096: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7:
    case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
    case 0x30FC:
        return true;
    default:
        return (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
    }
}

} // namespace

std::vector<bool> BreaksBefore(std::span<const char32_t> text, std::string_view language)
{
    static std::once_flag initialised;
    std::call_once(initialised, init_linebreak);

    std::vector<bool> before(text.size(), false);
    if (text.size() < 2) return before;
    std::vector<utf32_t> codes(text.begin(), text.end());
    // brks[i] tells whether a line may break after code point i.
    std::vector<char> brks(text.size());
    const std::string lang(language);
    set_linebreaks_utf32(codes.data(), codes.size(), lang.c_str(), brks.data());
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (brks[i - 1] != LINEBREAK_ALLOWBREAK) continue;
        const char32_t prev = text[i - 1];
        const char32_t cp = text[i];
        // Korean words are separated by spaces, and a word must stay whole.
        if ((IsHangul(prev) || IsHangul(cp)) && !IsSpace(prev)) continue;
        if (IsSmallKanaOrLongVowel(cp)) continue;
        before[i] = true;
    }
    return before;
}

} // namespace engine::LineBreak
