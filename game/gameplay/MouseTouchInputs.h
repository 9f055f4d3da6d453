#pragma once

#include "game/gameplay/MouseTouchInput.h"

#include <vector>

// The pointer samples of one frame, in the order the engine reports them; a list with the two
// gesture measures on top.
class MouseTouchInputs : public std::vector<MouseTouchInput> {
public:
    // The average position of all samples. The list must not be empty.
    engine::Vector3 CalcTouchCenter() const;
    // The distance between the first two samples, over all three components. The list must hold
    // at least two samples.
    float CalcTouchDistance() const;
};
