/*
 * Supplies one seed per shuffle, from an installed source or else from std::random_device; an
 * engine static reset removes the source.
 */
#include "core/RandomHelper.h"

#include "engine/Engine.h"

namespace Orvendale {

namespace {

// A function-local static is constructed on first use, whatever the static initialisation order.
std::function<std::uint32_t()>& SeedSource()
{
    static std::function<std::uint32_t()> source;
    return source;
}

const bool RESET_REGISTERED = [] {
    engine::Engine::RegisterStaticReset([] { RandomHelper::SetShuffleSeedSource(nullptr); });
    return true;
}();

} // namespace

void RandomHelper::SetShuffleSeedSource(std::function<std::uint32_t()> source) { SeedSource() = std::move(source); }

std::uint32_t RandomHelper::NextShuffleSeed()
{
    if (SeedSource()) return SeedSource()();
    std::random_device device;
    return device();
}

} // namespace Orvendale
