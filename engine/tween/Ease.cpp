/*
 * Maps clamped linear progress to eased progress with closed-form sine, quadratic and cubic
 * formulas. The in-out curves join two mirrored halves at 0.5.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

#include <cmath>

namespace engine {

float Evaluate(Ease ease, float t)
{
    t = math::Clamp01(t);
    constexpr float HALF_PI = math::PI * 0.5f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * HALF_PI);
    case Ease::OutSine: return std::sin(t * HALF_PI);
    case Ease::InOutSine: return -(std::cos(math::PI * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    // At t = 0.75 the second half gives 1 - 2 * 0.25 * 0.25 = 0.875, mirroring 0.125 at t = 0.25.
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    }
    return t;
}

} // namespace engine
