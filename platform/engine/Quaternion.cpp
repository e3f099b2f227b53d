#include "platform/engine/Quaternion.h"

#include "platform/engine/Mathf.h"

#include <cmath>

namespace Platform {

namespace {

float Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Values a hair below 360 come from rounding; show them as 0.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

// `n` must already be unit length. A zero half angle takes sin(±0) = ±0 and cos(±0) = 1, the
// values the maths library returns for it, without calling it: most Euler turns are about one axis.
Quaternion AboutUnitAxis(float degrees, Vector3 n) {
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    if (half == 0.0f) return {n.x * half, n.y * half, n.z * half, 1.0f};
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) { return AboutUnitAxis(degrees, axis.Normalized()); }

Quaternion Quaternion::Euler(Vector3 d) {
    // The unit axes normalise to themselves bit for bit, so they skip that step.
    Quaternion qx = AboutUnitAxis(d.x, {1, 0, 0});
    Quaternion qy = AboutUnitAxis(d.y, {0, 1, 0});
    Quaternion qz = AboutUnitAxis(d.z, {0, 0, 1});
    return (qy * qx * qz).Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of q = Y * X * Z.
    float sinX = 2.0f * (w * x - y * z);
    float ex;
    float ey;
    float ez;
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(Mathf::Pi / 2.0f, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

}  // namespace Platform
