#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The last line that seals the stores' text files: "end <count> <crc>\n", the number of
// records and the CRC-32 of everything before the line, in eight lower-case hex digits. A file
// without it was cut short; a file whose checksum differs was damaged.
namespace engine::ClosingLine {

// Appends the closing line for `text` as it stands.
void Append(std::string& text, std::size_t count);
// Splits `text` into the sealed body and the count of its closing line. On failure returns
// false with "truncated", "garbled (bad closing line)" or "garbled (checksum mismatch)".
bool Split(std::string_view text, std::string_view& body, std::size_t& count, std::string& problem);

} // namespace engine::ClosingLine
