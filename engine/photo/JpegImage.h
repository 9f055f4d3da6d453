#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/ImageData.h"
#include "engine/photo/ExifOrientation.h"

namespace engine {

// Caps for a picture that comes from outside the game (a grown-up's photo), checked against
// the file's header before any pixel memory is allocated.
struct PhotoLimits {
    std::uint64_t MaxFileBytes = 64ull * 1024 * 1024;
    // What the header may declare: enough for the largest phone cameras.
    int MaxDeclaredSide = 20000;
    std::uint64_t MaxDeclaredPixels = 200ull * 1000 * 1000;
    // What may be decoded (after the decoder's own down-scaling) and what the decoder may
    // allocate for itself (a progressive file keeps all its coefficients).
    std::uint64_t MaxDecodedPixels = 8192ull * 4096;
    std::uint64_t MaxDecoderBytes = 768ull * 1024 * 1024;
    // A progressive file may hold any number of scans, each costing a pass over the picture.
    int MaxScans = 64;
};

struct JpegPicture {
    ImageData Image;
    Orientation Turn = Orientation::Upright;
};

// True when the bytes start like a JPEG file.
bool LooksLikeJpeg(std::span<const std::uint8_t> bytes);

// Decodes a baseline or progressive JPEG (grey, colour or CMYK) to RGBA8, down-scaled by the
// decoder (by 1/8 steps) as far as it can while both sides stay at least `minWidth` x
// `minHeight` (0: full size), and reads its Exif orientation. None on any failure, with the
// reason in `error`; safe to call from several threads at once.
std::optional<JpegPicture> DecodeJpeg(std::span<const std::uint8_t> bytes, const PhotoLimits& limits, int minWidth,
    int minHeight, std::string& error);

// Encodes an RGBA8 picture (alpha ignored) as a baseline JPEG of the given quality (1-100).
// Empty for an empty picture.
std::vector<std::uint8_t> EncodeJpeg(const ImageData& image, int quality);

} // namespace engine
