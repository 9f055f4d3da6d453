#pragma once

#include "engine/core/Color.h"

#include <cstdint>

namespace Orvendale {

// Builds and alters colours; byte channels become floats by division by 255.
class ColorHelper {
public:
    static engine::Color CreateColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha)
    {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    static engine::Color CreateGray(float gray, float alpha) { return {gray, gray, gray, alpha}; }
    static engine::Color CreateWhite(float alpha) { return {1.0f, 1.0f, 1.0f, alpha}; }
    static engine::Color ChangeAlpha(engine::Color color, float alpha)
    {
        color.a = alpha;
        return color;
    }
};

} // namespace Orvendale
