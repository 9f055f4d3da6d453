/*
 * Holds a colour with the arithmetic for tinting (a channel-by-channel product, alpha included)
 * and blending, all usable in constant expressions.
 */
#pragma once

namespace engine {

// An RGBA colour of four floats, each nominally 0..1; nothing clamps or checks the channels.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // t is not clamped, so values outside 0..1 go past the ends. From 0.2 to 0.6, t = 0.25 gives
    // 0.3.
    static constexpr Color Lerp(const Color& x, const Color& y, float t)
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

} // namespace engine
