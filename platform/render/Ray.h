#pragma once

#include "platform/engine/Vector3.h"

namespace Platform {

/// A half-line in world space: where it starts and the unit direction it runs in.
struct Ray {
    /// Start point, metres.
    Vector3 origin;
    /// Unit direction.
    Vector3 direction{0.0f, 0.0f, 1.0f};

    /// The point `distance` metres along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace Platform
