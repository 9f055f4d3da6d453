#pragma once

#include "engine/core/Color.h"

#include <cstdint>

namespace Kestrune {

// The core library's colour helpers: byte or float alpha, grey and white, a copy with another
// alpha, and setting the alpha of a UI widget (anything with Color() and SetColor()).
class ColorUtils {
public:
    static engine::Color CreateColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha)
    {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    static engine::Color CreateColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
    {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f};
    }
    static engine::Color CreateGray(float gray, float alpha) { return {gray, gray, gray, alpha}; }
    static engine::Color CreateWhite(float alpha) { return {1.0f, 1.0f, 1.0f, alpha}; }
    static engine::Color CopyWithAlpha(engine::Color color, float alpha)
    {
        color.a = alpha;
        return color;
    }
    template <class Graphic>
    static void SetAlpha(Graphic& graphic, float alpha)
    {
        graphic.SetColor(CopyWithAlpha(graphic.Color(), alpha));
    }
};

} // namespace Kestrune
