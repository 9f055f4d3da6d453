/*
 * Adds one frame's real and scaled duration to running totals that the engine reads until the next
 * sample.
 */
#include "engine/time/Clock.h"

namespace engine {

void Clock::Sample(double realDelta)
{
    if (!(realDelta > 0.0)) realDelta = 0.0; // also catches NaN
    _unscaledDeltaTime = realDelta;
    _deltaTime = realDelta * _timeScale;
    _realTime += realDelta;
    _gameTime += _deltaTime;
    ++_frameCount;
}

} // namespace engine
