/*
 * Component-by-component arithmetic on pairs of floats, all of it in the header. The binary
 * operators return new values and can run at compile time, while the compound ones change the
 * vector in place.
 */
#pragma once

#include <cmath>

namespace Platform {

/// A 2D vector of floats: world units, canvas pixels or plain pairs.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares both components exactly, with no tolerance: a NaN component makes a vector unequal
    // even to itself.
    constexpr bool operator==(const Vector2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float LengthSquared() const { return x * x + y * y; }
    // A zero vector comes back as zero rather than being divided by its length; (3, 4) gives (0.6,
    // 0.8).
    Vector2 Normalized() const {
        float l = Length();
        return l > 0.0f ? Vector2{x / l, y / l} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    // t is not clamped: between 0 and 10, t = 1.5 gives 15.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace Platform
