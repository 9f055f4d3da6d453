#pragma once

#include "engine/core/Math.h"

namespace Kestrune {

// Squared distances, for comparing nearness without a square root.
class VectorUtils {
public:
    static constexpr float SquaredDistance(engine::Vector2 a, engine::Vector2 b) { return (a - b).SquaredLength(); }
    static constexpr float SquaredDistance(engine::Vector3 a, engine::Vector3 b) { return (a - b).SquaredLength(); }
};

} // namespace Kestrune
