#pragma once

#include <cstdint>

// Fixes every random source of the game from one number: the engine's generator (tilts, ring
// start, sound picks) and the seed of every shuffle (the order of the pieces on the ring). Two
// runs seeded alike lay out the same board, so a scripted run does not depend on chance.
void SeedRandomGenerators(std::uint32_t seed);
