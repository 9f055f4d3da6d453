/*
 * Supplies the value types for 2D and 3D geometry, together with a few scalar helpers. The vectors
 * and the rectangle hold nothing but their floats, and their operators return new values, except
 * += and -=, which change the left side in place. Most of it is constexpr; the functions that need
 * a square root, sine or cosine are not. Angles arrive in degrees and become radians just before
 * the trigonometric calls.
 */
#pragma once

#include <cmath>

namespace engine {

// Plain 2D and 3D vectors of floats: positions in world units or screen pixels, scales and offsets.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero s is not caught: under IEEE arithmetic the components become infinities or NaN.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares the floats exactly, with no tolerance: results one rounding step apart are unequal,
    // and a vector holding NaN does not equal even itself.
    constexpr bool operator==(const Vector2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so it suits length comparisons against a squared limit: {3, 4} gives
    // 25, to be compared with 5 * 5.
    constexpr float SquaredLength() const { return x * x + y * y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
    // t is not clamped, so values outside 0 to 1 extrapolate: from {0, 0} to {10, 0}, t = 1.5
    // gives {15, 0}.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so a 2D vector never becomes a 3D one without the caller asking for it.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr Vector2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SquaredLength() const { return x * x + y * y + z * z; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    // Component-wise product, as used for scales.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
};

// An axis-aligned rectangle: x, y its lower-left corner (or top-left in y-down pixel spaces),
// width and height its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 Size() const { return {width, height}; }
    // The near edges count and the far ones do not, so a point on an edge shared by two adjoining
    // rectangles belongs to just one. With x = 0 and width = 10, 0 is inside and 10 is not; a zero
    // or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

namespace math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

// A NaN v fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Rotates a 2D vector counter-clockwise by the angle in degrees.
inline Vector2 Rotate(Vector2 v, float degrees)
{
    const float r = degrees * DEG_TO_RAD;
    const float c = std::cos(r);
    const float s = std::sin(r);
    // Assumes y points up: {1, 0} turned by 90 degrees gives about {0, 1}. In a y-down space the
    // same turn looks clockwise.
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace math

} // namespace engine
