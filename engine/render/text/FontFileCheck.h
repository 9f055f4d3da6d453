#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Checks the outline of a TrueType/OpenType file or collection before the font engine
// reads it: the face exists and every table its directory lists lies inside the file.
// Gives the number of faces in the file (1 for a single font), or 0 with `error` saying
// what is wrong ("is truncated: table 'glyf' ends past the end of the file").
int CheckFontFile(std::span<const std::uint8_t> bytes, int faceIndex, std::string& error);

} // namespace engine
