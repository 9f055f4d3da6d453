#include "FrameSchedule.h"

std::uint64_t FrameSchedule::Next(std::uint64_t start, std::uint64_t now, std::uint64_t period)
{
    if (_due == 0) _due = start;
    _due += period;
    if (now > _due + period) _due = now;
    return _due;
}
