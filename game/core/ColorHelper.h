#pragma once

#include "engine/core/Color.h"
#include "game/core/ColorUtils.h"

#include <cstdint>

namespace Orvendale {

// Builds and alters colours; byte channels become floats by division by 255. The game's own
// name for the core library's helpers, which do the work.
class ColorHelper {
public:
    static engine::Color CreateColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float alpha)
    {
        return Kestrune::ColorUtils::CreateColor(red, green, blue, alpha);
    }
    static engine::Color CreateGray(float gray, float alpha) { return Kestrune::ColorUtils::CreateGray(gray, alpha); }
    static engine::Color CreateWhite(float alpha) { return Kestrune::ColorUtils::CreateWhite(alpha); }
    static engine::Color ChangeAlpha(engine::Color color, float alpha)
    {
        return Kestrune::ColorUtils::CopyWithAlpha(color, alpha);
    }
};

} // namespace Orvendale
