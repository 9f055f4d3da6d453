/*
 * Keeps the count of holds that block interactions and the time of the last accepted one, both as
 * static state. BlockInteractions raises the count, a hold's Release lowers it once, and
 * IsTooNarrow asks for a block before it looks at the clock.
 */
#include "game/menus/InteractionSpacer.h"

#include "engine/Engine.h"

#include <utility>

void InteractionSpacer::EnsureResetRegistered()
{
    static const bool registered = [] {
        engine::Engine::RegisterStaticReset(&InteractionSpacer::ResetStatics);
        return true;
    }();
    (void)registered;
}

InteractionSpacer::Hold::Hold(Hold&& other) noexcept
    : _held(std::exchange(other._held, false)), _generation(other._generation)
{
}

InteractionSpacer::Hold& InteractionSpacer::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // The hold kept so far is given back first; overwriting it would leave its count standing
        // and the block with it.
        Release();
        _held = std::exchange(other._held, false);
        _generation = other._generation;
    }
    return *this;
}

void InteractionSpacer::Hold::Release()
{
    if (!std::exchange(_held, false)) return;
    // A hold taken in generation 0 and released in generation 1 must not lower the count, or it
    // would end a block taken since the reset.
    if (_generation == InteractionSpacer::_generation && InteractionSpacer::_holds > 0) --InteractionSpacer::_holds;
}

InteractionSpacer::Hold InteractionSpacer::BlockInteractions()
{
    EnsureResetRegistered();
    ++_holds;
    return Hold(_generation);
}

bool InteractionSpacer::IsTooNarrow()
{
    EnsureResetRegistered();
    if (Blocked()) return true;
    // With the mark at 10.0, a tap at 10.2 is dropped and one at 10.35 is accepted, though it
    // follows the dropped one by only 0.15.
    const float now = static_cast<float>(engine::Engine::Current().Time().RealTime());
    // A dropped interaction does not move the mark: the gap is measured from the last accepted one.
    if (now - _lastInteraction < MINIMUM_GAP_BETWEEN_INTERACTIONS) return true;
    _lastInteraction = now;
    return false;
}

void InteractionSpacer::ResetStatics()
{
    _holds = 0;
    ++_generation;
    _lastInteraction = -1.0f;
}
