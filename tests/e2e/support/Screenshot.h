#pragma once

#include "engine/core/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Reading frames back from the GL renderer: pixels addressed like screen positions (from the
// bottom-left), colours as 0..255 levels, and comparison within a tolerance per channel.
namespace e2e {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline int Level(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
inline Rgb ToRgb(engine::Color c) { return {Level(c.r), Level(c.g), Level(c.b)}; }

// Index of pixel (x, y), counted from the bottom-left, in a read-back RGBA frame whose rows
// run top first.
inline std::size_t PixelIndex(int width, int height, int x, int y)
{
    return (std::size_t(height - 1 - y) * std::size_t(width) + std::size_t(x)) * 4;
}

inline Rgb PixelAt(const std::vector<std::uint8_t>& rgba, int width, int height, int x, int y)
{
    const std::size_t i = PixelIndex(width, height, x, y);
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

inline ::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << "," << actual.g << "," << actual.b << ") vs expected ("
                                         << expected.r << "," << expected.g << "," << expected.b << ") +-" << tolerance;
}

} // namespace e2e
