/*
 * Component-by-component arithmetic on float triples, with the dot, cross and per-axis products.
 * Flat code crosses over through the constructor that takes a Vector2 and back through XY, which
 * drops z. Lengths and distances use all three components, so two points that coincide in x and y
 * are still apart when their z differs.
 */
#pragma once

#include "platform/engine/Vector2.h"

#include <cmath>

namespace Platform {

/// A 3D vector of floats. The game plays in the x/y plane; z orders depth (0 player, 1 opponent lane).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector2 cannot turn into a Vector3 with z = 0 unnoticed.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr Vector2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    // A length of 0 gives the zero vector, which avoids dividing 0 by 0.
    Vector3 Normalized() const {
        float l = Length();
        return l > 0.0f ? *this / l : Vector3{};
    }

    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    // Multiplies axis by axis, as a non-uniform scale needs: (2, 3, 1) and (4, 5, 6) give (8, 15,
    // 6).
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: x cross y gives +z, y cross x gives -z.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // t is not clamped, so values outside 0 to 1 run past the ends.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

}  // namespace Platform
