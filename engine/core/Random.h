#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's one global random generator. Everything that needs engine randomness draws
// through here, so a test can seed it and get the same sequence every run.
class Random {
public:
    // An integer from min (inclusive) to maxExclusive (exclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float from min to max, both inclusive.
    static float Range(float min, float max);
    // A float from 0 to 1, both inclusive.
    static float Value();

    // Restarts the generator from a fixed seed.
    static void Seed(std::uint32_t seed);
    // Restarts the generator from a non-deterministic seed (the state at program start).
    static void Reseed();

    static std::mt19937& Generator();
};

} // namespace engine
