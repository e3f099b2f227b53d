#pragma once

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace Platform {

/// A 4×4 float matrix stored column-major: element (row r, column c) lives at m[c * 4 + r], so the
/// translation of an affine matrix sits in m[12], m[13], m[14]. Points are column vectors multiplied
/// on the right (M * p), and A * B applies B first.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    /// Translation, then rotation, then scale as seen by a point: p' = T * R * S * p.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// Perspective projection of view space (x right, y up, z forward along the view) into clip space:
    /// after the divide by w (= view z) x and y run -1..1 across the view and z runs -1 at `nearPlane`
    /// to 1 at `farPlane`. Vertical field of view in degrees (usually 60), aspect = width / height.
    static Matrix4x4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);

    float Get(int row, int column) const { return m[column * 4 + row]; }
    void Set(int row, int column, float value) { m[column * 4 + row] = value; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    /// Full projective transform of a point, divided by the resulting w (w = 0 leaves it undivided).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Affine transform of a point: the bottom row is ignored, no divide.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    /// Transform of a direction: the rotation and scale part only.
    Vector3 MultiplyVector(Vector3 v) const;
    /// The w a point gets from the bottom row: the view depth for a perspective matrix.
    float MultiplyPointW(Vector3 p) const;

    bool operator==(const Matrix4x4&) const = default;
};

}  // namespace Platform
