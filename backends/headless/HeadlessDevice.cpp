/*
 * Works out the safe area afresh on each call; one non-positive side already selects the whole
 * screen.
 */
#include "backends/headless/HeadlessDevice.h"

namespace headless {

engine::Rect HeadlessDevice::SafeArea() const
{
    if (Safe.width <= 0.0f || Safe.height <= 0.0f) {
        return {0.0f, 0.0f, static_cast<float>(Width), static_cast<float>(Height)};
    }
    return Safe;
}

} // namespace headless
