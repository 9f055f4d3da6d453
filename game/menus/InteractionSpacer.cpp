#include "game/menus/InteractionSpacer.h"

#include "engine/Engine.h"

namespace {

const bool REGISTERED = [] {
    engine::Engine::RegisterStaticReset(&InteractionSpacer::ResetStatics);
    return true;
}();

} // namespace

bool InteractionSpacer::IsTooNarrow()
{
    (void)REGISTERED;
    if (Block) return true;
    const float now = static_cast<float>(engine::Engine::Current().Time().RealTime());
    // A dropped interaction does not move the mark: the gap is measured from the last accepted one.
    if (now - _lastInteraction < MINIMUM_GAP_BETWEEN_INTERACTIONS) return true;
    _lastInteraction = now;
    return false;
}

void InteractionSpacer::ResetStatics()
{
    Block = false;
    _lastInteraction = -1.0f;
}
