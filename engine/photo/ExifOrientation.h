#pragma once

#include <cstdint>
#include <span>

#include "engine/assets/ImageData.h"

namespace engine {

// How a camera says its picture must be turned to stand upright (the Exif orientation tag):
// 1 upright, 2 mirrored, 3 half-turned, 4 flipped, 5 transposed, 6 turned a quarter clockwise,
// 7 transversed, 8 turned a quarter anticlockwise.
enum class Orientation : std::uint8_t {
    Upright = 1,
    Mirrored,
    HalfTurn,
    Flipped,
    Transposed,
    QuarterClockwise,
    Transversed,
    QuarterAnticlockwise,
};

// Reads the orientation from the payload of a JPEG APP1 segment ("Exif\0\0" and a TIFF
// structure). Upright for anything else, for a damaged structure or for a value out of range:
// a photo shown the wrong way up is better than one refused.
Orientation ReadExifOrientation(std::span<const std::uint8_t> app1);

// The picture turned and mirrored so that it stands upright.
ImageData ApplyOrientation(ImageData image, Orientation orientation);

} // namespace engine
