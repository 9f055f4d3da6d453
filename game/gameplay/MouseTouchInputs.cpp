/*
 * Averages the sample positions and measures the gap between the first two, throwing
 * std::out_of_range for a list too short instead of returning a made-up value.
 */
#include "game/gameplay/MouseTouchInputs.h"

#include <cmath>
#include <stdexcept>

engine::Vector3 MouseTouchInputs::CalcTouchCenter() const
{
    if (empty()) throw std::out_of_range("MouseTouchInputs: the centre of no touches is undefined");
    engine::Vector3 sum{};
    for (const MouseTouchInput& input : *this) sum = sum + input.Position;
    // The check above guarantees a size of at least 1.
    return sum * (1.0f / static_cast<float>(size()));
}

float MouseTouchInputs::CalcTouchDistance() const
{
    if (size() < 2) throw std::out_of_range("MouseTouchInputs: a touch distance needs two touches");
    const engine::Vector3 d = (*this)[0].Position - (*this)[1].Position;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
