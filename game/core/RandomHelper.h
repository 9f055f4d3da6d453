#pragma once

#include "engine/core/Random.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orvendale {

// Random picks and shuffles. A pick draws one integer from the engine's global generator; a
// shuffle uses a fresh generator of its own with an automatic seed, so picks and shuffles do not
// disturb each other's sequences. Tests fix the shuffle seeds through SetShuffleSeedSource.
class RandomHelper {
public:
    // Fails with std::out_of_range on an empty list.
    template <class T>
    static const T& GetRandomElement(const std::vector<T>& list)
    {
        return list.at(CheckedIndex(list.size()));
    }
    template <class T, std::size_t N>
    static const T& GetRandomElement(const std::array<T, N>& items)
    {
        return items.at(CheckedIndex(N));
    }

    // Descending Fisher-Yates: while n > 1, draw k below n, decrease n, swap k and n.
    template <class List>
    static void Shuffle(List& list)
    {
        std::mt19937 generator(NextShuffleSeed());
        std::size_t n = list.size();
        while (n > 1) {
            std::uniform_int_distribution<std::size_t> below(0, n - 1);
            const std::size_t k = below(generator);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }

    // Shuffles the list in place, then gives its first min(count, size) elements. A negative
    // count fails with std::invalid_argument.
    template <class T>
    static std::vector<T> GetRandomElements(std::vector<T>& list, int numberOfElements)
    {
        if (numberOfElements < 0) {
            throw std::invalid_argument("RandomHelper: numberOfElements must not be negative, got " +
                                        std::to_string(numberOfElements));
        }
        Shuffle(list);
        const std::size_t count = std::min(list.size(), static_cast<std::size_t>(numberOfElements));
        return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
    }

    // Where each shuffle's seed comes from; nullptr restores the automatic seed.
    static void SetShuffleSeedSource(std::function<std::uint32_t()> source);

private:
    static std::size_t CheckedIndex(std::size_t count)
    {
        if (count == 0) throw std::out_of_range("RandomHelper: cannot pick an element of an empty list");
        return static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(count)));
    }
    static std::uint32_t NextShuffleSeed();
};

} // namespace Orvendale
