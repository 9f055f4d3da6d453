#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Sounds are held as 16-bit samples: what the sound files hold and what the device plays, at
// half the memory of floats. A 16-bit file's samples come back exactly (steps of 1/32768).
inline constexpr float SAMPLE16_SCALE = 1.0f / 32768.0f;

// Not-a-number counts as silence; anything past full scale is clipped.
inline std::int16_t ToSample16(float v)
{
    const float clean = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return static_cast<std::int16_t>(std::min(std::lround(clean * 32768.0f), 32767L));
}

inline float FromSample16(std::int16_t s) { return static_cast<float>(s) * SAMPLE16_SCALE; }

} // namespace engine
