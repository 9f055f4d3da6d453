/*
 * Seals a text with a checksummed last line and later checks it against that line. Append hashes
 * the text before adding the line; Split finds the line from the end, parses it strictly and
 * hashes what precedes it. The count is only handed back, so comparing it with the records is left
 * to the caller.
 */
#include "engine/prefs/ClosingLine.h"

#include "engine/prefs/CrashSafeFile.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

namespace engine::ClosingLine {

namespace {

constexpr std::string_view KEYWORD = "end ";

// from_chars stops at the first foreign character and still reports success, so the end check is
// what rejects "12x".
template <typename T>
bool ParseWhole(std::string_view text, T& value, int base = 10)
{
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// A non-empty text has to end in a newline already, or the keyword joins its last line and Split
// cannot find it.
void Append(std::string& text, std::size_t count)
{
    std::array<char, 9> crc{};
    std::snprintf(crc.data(), crc.size(), "%08x", static_cast<unsigned>(CrashSafeFile::Crc32(text)));
    text += KEYWORD;
    text += std::to_string(count);
    text += ' ';
    text += crc.data();
    text += '\n';
}

bool Split(std::string_view text, std::string_view& body, std::size_t& count, std::string& problem)
{
    if (text.empty() || text.back() != '\n') {
        problem = "truncated";
        return false;
    }
    // The search skips the final newline: in "ab\nend 1 0123abcd\n" (18 characters) it begins at
    // 16 and finds 2, so the closing line starts at 3.
    std::size_t start = text.size() >= 2 ? text.rfind('\n', text.size() - 2) : std::string_view::npos;
    start = start == std::string_view::npos ? 0 : start + 1;
    if (text.substr(start, KEYWORD.size()) != KEYWORD) {
        problem = "truncated";
        return false;
    }
    std::string_view line = text.substr(start + KEYWORD.size());
    line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    std::uint32_t crc = 0;
    const std::string_view crcText = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    // Written in lower case only, so a changed letter case counts as damage too.
    if (space == std::string_view::npos || crcText.size() != 8 || !ParseWhole(line.substr(0, space), count) ||
        crcText.find_first_not_of("0123456789abcdef") != std::string_view::npos || !ParseWhole(crcText, crc, 16)) {
        problem = "garbled (bad closing line)";
        return false;
    }
    // A view into the caller's text, set before the checksum is compared, so it counts only when
    // the result is true.
    body = text.substr(0, start);
    if (CrashSafeFile::Crc32(body) != crc) {
        problem = "garbled (checksum mismatch)";
        return false;
    }
    return true;
}

} // namespace engine::ClosingLine
