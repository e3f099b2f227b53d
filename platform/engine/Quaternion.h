#pragma once

#include "platform/engine/Vector3.h"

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

}  // namespace Platform
