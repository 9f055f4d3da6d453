#include "engine/photo/PhotoImport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// One output pixel of a 1-D resampling: the source pixels it reads and their weights.
struct Tap {
    int First = 0;
    std::vector<float> Weights;
};

// Taps for mapping `sourceLength` pixels starting at `sourceStart` onto `targetLength`; every
// tap stays inside that span, whatever the rounding of the box edges.
std::vector<Tap> MakeTaps(int sourceStart, int sourceLength, int targetLength)
{
    std::vector<Tap> taps(static_cast<std::size_t>(targetLength));
    const double scale = double(sourceLength) / double(targetLength);
    for (int t = 0; t < targetLength; ++t) {
        Tap& tap = taps[std::size_t(t)];
        if (scale >= 1.0) {
            // Shrinking: the box [begin, end) of the source, partial pixels at its edges.
            const double begin = sourceStart + t * scale;
            const double end = begin + scale;
            const int lastInSpan = sourceStart + sourceLength - 1;
            tap.First = std::clamp(int(std::floor(begin)), sourceStart, lastInSpan);
            const int last = std::clamp(int(std::ceil(end)) - 1, tap.First, lastInSpan);
            for (int s = tap.First; s <= last; ++s) {
                const double cover = std::min(end, double(s + 1)) - std::max(begin, double(s));
                tap.Weights.push_back(float(std::max(cover, 0.0) / scale));
            }
            // Edges rounded off at the span's end would darken the last pixel: weights sum to one.
            float sum = 0.0f;
            for (float w : tap.Weights) sum += w;
            if (sum > 0.0f)
                for (float& w : tap.Weights) w /= sum;
        } else {
            // Growing: linear between the two source pixels around the target's centre.
            const double centre = sourceStart + (t + 0.5) * scale - 0.5;
            const double clamped = std::clamp(centre, double(sourceStart), double(sourceStart + sourceLength - 1));
            tap.First = int(std::floor(clamped));
            const float frac = float(clamped - tap.First);
            tap.Weights = {1.0f - frac};
            if (tap.First + 1 < sourceStart + sourceLength) tap.Weights.push_back(frac);
        }
    }
    return taps;
}

// A photo is cut into opaque pieces: see-through parts of a PNG become white paper.
void FlattenOnWhite(ImageData& image)
{
    for (std::size_t i = 0; i + 3 < image.Pixels.size(); i += 4) {
        const unsigned alpha = image.Pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            image.Pixels[i + c] = std::uint8_t((image.Pixels[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
        image.Pixels[i + 3] = 255;
    }
}

} // namespace

PixelRect CropToShape(int pictureWidth, int pictureHeight, int width, int height, PhotoCrop crop)
{
    PixelRect rect{0, 0, pictureWidth, pictureHeight};
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return rect;
    // Compare the shapes without rounding: picture w/h against wanted w/h.
    if (std::int64_t(pictureWidth) * height > std::int64_t(pictureHeight) * width) {
        rect.Width = std::max(1, int(std::int64_t(pictureHeight) * width / height));
    } else {
        rect.Height = std::max(1, int(std::int64_t(pictureWidth) * height / width));
    }
    const float cx = std::clamp(crop.CentreX, 0.0f, 1.0f);
    const float cy = std::clamp(crop.CentreY, 0.0f, 1.0f);
    rect.X = int(std::lround(float(pictureWidth - rect.Width) * cx));
    rect.Y = int(std::lround(float(pictureHeight - rect.Height) * cy));
    return rect;
}

ImageData Resample(const ImageData& picture, PixelRect from, int width, int height)
{
    ImageData out;
    if (picture.Empty() || width <= 0 || height <= 0 || from.Width <= 0 || from.Height <= 0) return out;
    const std::vector<Tap> across = MakeTaps(from.X, from.Width, width);
    const std::vector<Tap> down = MakeTaps(from.Y, from.Height, height);
    // Across first, into floating-point rows of the source's height range, then down.
    const int rowsUsed = from.Height;
    std::vector<float> wide(std::size_t(rowsUsed) * std::size_t(width) * 4);
    for (int y = 0; y < rowsUsed; ++y) {
        const std::uint8_t* row = picture.Pixels.data() + std::size_t(from.Y + y) * std::size_t(picture.Width) * 4;
        float* target = wide.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[std::size_t(x)];
            float sum[4] = {};
            for (std::size_t i = 0; i < tap.Weights.size(); ++i) {
                const std::uint8_t* p = row + std::size_t(tap.First + int(i)) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += tap.Weights[i] * float(p[c]);
            }
            std::copy(sum, sum + 4, target + std::size_t(x) * 4);
        }
    }
    out.Width = width;
    out.Height = height;
    out.Pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[std::size_t(y)];
        std::uint8_t* target = out.Pixels.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width * 4; ++x) {
            float sum = 0.0f;
            for (std::size_t i = 0; i < tap.Weights.size(); ++i)
                sum += tap.Weights[i] * wide[std::size_t(tap.First - from.Y + int(i)) * std::size_t(width) * 4 + std::size_t(x)];
            target[x] = std::uint8_t(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

std::optional<ImageData> DecodePhoto(std::span<const std::uint8_t> bytes, int width, int height,
    const PhotoLimits& limits, std::string& error)
{
    if (bytes.size() > limits.MaxFileBytes) {
        error = "is too large (" + std::to_string(bytes.size() / (1024 * 1024)) + " MiB, at most " +
            std::to_string(limits.MaxFileBytes / (1024 * 1024)) + ")";
        return std::nullopt;
    }
    if (LooksLikeJpeg(bytes)) {
        // Decoded no smaller than the target on both sides whichever way it stands.
        const int side = std::max(width, height);
        std::optional<JpegPicture> jpeg = DecodeJpeg(bytes, limits, side, side, error);
        if (!jpeg) return std::nullopt;
        return ApplyOrientation(std::move(jpeg->Image), jpeg->Turn);
    }
    if (ReadPngHeader(bytes)) {
        AssetLimits pngLimits;
        pngLimits.MaxImageSide = 8192;
        pngLimits.MaxImagePixels = limits.MaxDecodedPixels;
        std::optional<ImageData> png = DecodePngQuietly(bytes, pngLimits, error);
        if (!png) return std::nullopt;
        FlattenOnWhite(*png);
        return png;
    }
    error = "is not a JPEG or PNG picture";
    return std::nullopt;
}

ImageData CutPhoto(const ImageData& upright, int width, int height, PhotoCrop crop)
{
    const PixelRect kept = CropToShape(upright.Width, upright.Height, width, height, crop);
    return Resample(upright, kept, width, height);
}

std::optional<ImageData> ImportPhoto(std::span<const std::uint8_t> bytes, int width, int height, PhotoCrop crop,
    const PhotoLimits& limits, std::string& error)
{
    std::optional<ImageData> upright = DecodePhoto(bytes, width, height, limits, error);
    if (!upright) return std::nullopt;
    return CutPhoto(*upright, width, height, crop);
}

} // namespace engine
