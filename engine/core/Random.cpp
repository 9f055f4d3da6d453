/*
 * Routes all draws through one Mersenne Twister built on first use, so reseeding it affects both
 * Range overloads and Value alike.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {

std::uint32_t AutomaticSeed()
{
    std::random_device device;
    return device();
}

} // namespace

std::mt19937& Random::Generator()
{
    static std::mt19937 generator(AutomaticSeed());
    return generator;
}

int Random::Range(int min, int maxExclusive)
{
    if (maxExclusive <= min) return min;
    // The distribution includes both its ends, hence the - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> dist(min, maxExclusive - 1);
    return dist(Generator());
}

float Random::Range(float min, float max)
{
    if (max <= min) return min;
    // uniform_real_distribution excludes its upper end; a draw of the top 24-bit step includes it.
    const std::uint32_t bits = Generator()() >> 8;
    // The 24 bits kept run from 0 to 16777215, each exact in a float, and dividing by that top
    // value lets t reach exactly 1.
    const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
    return min + (max - min) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

void Random::Seed(std::uint32_t seed) { Generator().seed(seed); }

void Random::Reseed() { Generator().seed(AutomaticSeed()); }

} // namespace engine
