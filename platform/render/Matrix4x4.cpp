/*
 * Builds transform and projection matrices and applies them to points and directions. One point
 * method uses the top three rows, another takes w from the bottom row, and the full transform
 * joins the two with a divide. TRS leaves the bottom row at 0, 0, 0, 1, so its points get w = 1
 * and skipping the divide changes nothing.
 */
#include "platform/render/Matrix4x4.h"

#include "platform/engine/Mathf.h"

#include <cmath>

namespace Platform {

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Scaling each axis before rotating it gives the columns of R * S directly, without a matrix
    // product.
    const Vector3 xAxis = rotation * Vector3{scale.x, 0.0f, 0.0f};
    const Vector3 yAxis = rotation * Vector3{0.0f, scale.y, 0.0f};
    const Vector3 zAxis = rotation * Vector3{0.0f, 0.0f, scale.z};
    Matrix4x4 r;
    r.m[0] = xAxis.x;
    r.m[1] = xAxis.y;
    r.m[2] = xAxis.z;
    r.m[4] = yAxis.x;
    r.m[5] = yAxis.y;
    r.m[6] = yAxis.z;
    r.m[8] = zAxis.x;
    r.m[9] = zAxis.y;
    r.m[10] = zAxis.z;
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(verticalFovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    // A new matrix is the identity; its 1 in the bottom-right corner would otherwise be added to
    // w.
    for (float& v : r.m) v = 0.0f;
    r.Set(0, 0, f / aspect);
    r.Set(1, 1, f);
    // With near 1 and far 3 the two z terms are 2 and -3: depth 1 gives (2 - 3) / 1 = -1 and depth
    // 3 gives (6 - 3) / 3 = 1.
    r.Set(2, 2, (farPlane + nearPlane) / (farPlane - nearPlane));
    r.Set(2, 3, -2.0f * farPlane * nearPlane / (farPlane - nearPlane));
    // The view looks along +z, so w is the depth itself (no sign flip).
    r.Set(3, 2, 1.0f);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += Get(row, k) * o.Get(k, c);
            r.Set(row, c, sum);
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

float Matrix4x4::MultiplyPointW(Vector3 p) const { return m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]; }

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 r = MultiplyPoint3x4(p);
    const float w = MultiplyPointW(p);
    return w != 0.0f ? r / w : r;
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace Platform
