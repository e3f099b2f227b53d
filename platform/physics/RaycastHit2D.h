#pragma once

#include "platform/engine/Vector2.h"

namespace Platform {

class Collider2D;

/// The closest hit of a 2D ray cast. A miss has no collider and converts to false.
struct RaycastHit2D {
    /// Where the ray met the surface, world units.
    Vector2 point;
    /// Unit surface normal at the hit, pointing out of the shape towards the ray's origin side.
    Vector2 normal;
    /// Position of the hit along the ray as a fraction of the cast distance, 0 to 1.
    float fraction = 0.0f;
    /// Distance from the origin to the hit, world units.
    float distance = 0.0f;
    /// The collider hit; nullptr for a miss.
    Collider2D* collider = nullptr;

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace Platform
