#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/assets/ImageData.h"
#include "engine/photo/JpegImage.h"

namespace engine {

// Where to cut a photo to the wanted shape: the centre of the kept part, as a fraction of the
// room the crop has to move in (0.5, 0.5 keeps the middle; 0 the left or top edge).
struct PhotoCrop {
    float CentreX = 0.5f;
    float CentreY = 0.5f;
};

// A JPEG or PNG photo decoded and turned upright (see-through parts on white), no smaller than
// needed to cut `width` x `height` from it whichever way it stands. None on any failure, with
// the reason in `error`, as for ImportPhoto.
std::optional<ImageData> DecodePhoto(std::span<const std::uint8_t> bytes, int width, int height,
    const PhotoLimits& limits, std::string& error);

// The upright photo cut to the shape of `width` x `height` where `crop` says, scaled to it.
ImageData CutPhoto(const ImageData& upright, int width, int height, PhotoCrop crop);

// A JPEG or PNG photo turned upright, cut to the shape of `width` x `height` and scaled to it.
// None on any failure, with the reason in `error` (a phrase that follows the file's name:
// "is not a JPEG or PNG picture", "is too large (...)", "is damaged (...)").
std::optional<ImageData> ImportPhoto(std::span<const std::uint8_t> bytes, int width, int height, PhotoCrop crop,
    const PhotoLimits& limits, std::string& error);

// The largest part of the picture with the shape of `width` x `height`, placed by `crop`.
struct PixelRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};
PixelRect CropToShape(int pictureWidth, int pictureHeight, int width, int height, PhotoCrop crop);

// The part `from` of the picture scaled to `width` x `height`: each pixel the average of the
// source area it covers when shrinking, linear between neighbours when growing.
ImageData Resample(const ImageData& picture, PixelRect from, int width, int height);

} // namespace engine
