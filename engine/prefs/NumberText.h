#pragma once

#include <array>
#include <charconv>
#include <string>

namespace engine {

// A number as the stores write it: integers in decimal, floats in their shortest form that
// reads back to the same value.
template <typename T>
std::string NumberText(T value)
{
    std::array<char, 64> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec; // 64 characters hold any int or float
    return std::string(buffer.data(), end);
}

} // namespace engine
