#pragma once

#include "engine/core/Math.h"

#include <cstdint>

// One pointer sample of a frame: a screen position in pixels (origin bottom-left, the space the
// camera converts to world points) and the finger that made it. For the mouse the finger is the
// button: 0 for the primary, 1 for the secondary one.
struct MouseTouchInput {
    engine::Vector3 Position{};
    std::int32_t FingerID = 0;
};
