#include "game/menus/TimeSpacer.h"

#include "engine/Engine.h"

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&TimeSpacer::ResetStatics);
    return true;
}();

} // namespace

bool TimeSpacer::IsTimeSlotOpen(float slotTime)
{
    (void)REGISTERED;
    const float now = static_cast<float>(engine::Engine::Current().Time().RealTime());
    // A call at exactly the slot's end opens the next slot.
    if (_nextInteractionTime > now) return false;
    _nextInteractionTime = now + slotTime;
    return true;
}

void TimeSpacer::ResetStatics()
{
    _nextInteractionTime = -1.0f;
}
