#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetLimits.h"

namespace engine {

// Decoded picture: RGBA8, rows from top to bottom, Width * Height * 4 bytes.
struct ImageData {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0 || Pixels.empty(); }
};

// What the header of a PNG file says, read without decoding anything.
struct PngHeader {
    int Width = 0;
    int Height = 0;
    int BitDepth = 0;
    int ColorType = 0;
};

// Reads the signature and the IHDR chunk. None when the bytes are not a PNG or the
// header is malformed (zero or oversized sides, bad chunk layout).
std::optional<PngHeader> ReadPngHeader(std::span<const std::uint8_t> bytes);

// The checks made before any pixel is decoded: a readable header, sides and pixels within the
// limits, a known colour type, chunks that fit the data and enough compressed data for the
// pixels. Cheap: only the chunk headers are read. None on failure, `error` saying why.
std::optional<PngHeader> CheckPng(std::span<const std::uint8_t> bytes, const AssetLimits& limits, std::string& error);

// Decodes a PNG into RGBA8 (every colour type is widened to four channels). The
// header is checked against the limits before any pixel memory is allocated. None
// on any failure; `nameForMessages` (when not empty) makes the warning name the file.
std::optional<ImageData> DecodePng(std::span<const std::uint8_t> bytes, const AssetLimits& limits = {},
    const std::string& nameForMessages = {});

// The same without logging: on failure `error` says why. Safe to call from several
// threads at once.
std::optional<ImageData> DecodePngQuietly(std::span<const std::uint8_t> bytes, const AssetLimits& limits,
    std::string& error);

} // namespace engine
