#include "platform/render/Bounds.h"

#include "platform/render/Matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace Platform {

Bounds Bounds::FromMinMax(Vector3 min, Vector3 max) {
    const Vector3 lo{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
    const Vector3 hi{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Bounds::Encapsulate(Vector3 point) {
    const Vector3 lo = GetMin();
    const Vector3 hi = GetMax();
    *this = FromMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
                       {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
}

bool Bounds::Contains(Vector3 point) const {
    const Vector3 d = point - center;
    return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
}

Bounds Bounds::Transformed(const Matrix4x4& transform) const {
    // A box's image under an affine map is centred on the mapped centre, and its half-size on each
    // world axis is the sum of the absolute mapped half-axes: no need to walk eight corners.
    const Vector3 c = transform.MultiplyPoint3x4(center);
    const Vector3 ax = transform.MultiplyVector({extents.x, 0.0f, 0.0f});
    const Vector3 ay = transform.MultiplyVector({0.0f, extents.y, 0.0f});
    const Vector3 az = transform.MultiplyVector({0.0f, 0.0f, extents.z});
    const Vector3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                    std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                    std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {c, e};
}

}  // namespace Platform
