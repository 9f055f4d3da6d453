#include "game/app/RandomSeeds.h"

#include "game/core/RandomHelper.h"

#include "engine/core/Random.h"

#include <memory>
#include <random>

void SeedRandomGenerators(std::uint32_t seed)
{
    engine::Random::Seed(seed);
    // Every shuffle draws its seed from one sequence of its own, started from the same number.
    auto shuffles = std::make_shared<std::mt19937>(seed ^ 0x9e3779b9u);
    Orvendale::RandomHelper::SetShuffleSeedSource([shuffles] { return static_cast<std::uint32_t>((*shuffles)()); });
}
