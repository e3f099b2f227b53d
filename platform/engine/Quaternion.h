#pragma once

#include "platform/engine/Vector3.h"

#include <cmath>

namespace Platform {

/// A unit rotation. Euler angles are in degrees and compose as z first, then x, then y
/// (roll, pitch, yaw), so a side-view rotation is simply an angle about z.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {}; }
    /// Rotation from Euler angles in degrees.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) { return Euler({xDeg, yDeg, zDeg}); }
    /// Rotation of `degrees` about `axis` (need not be normalised).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    /// Spherical interpolation the short way, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    /// Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

// Inline: transforms compose and normalise rotations on every pose change.
inline Quaternion Quaternion::Normalized() const {
    const float squared = x * x + y * y + z * z + w * w;
    // Exactly unit: the square root and the divisions would give back the same bits.
    if (squared == 1.0f) return *this;
    float l = std::sqrt(squared);
    if (l <= 0.0f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

inline Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

inline Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

}  // namespace Platform
