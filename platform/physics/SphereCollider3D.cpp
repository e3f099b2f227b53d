/*
 * Describes a ball by its unscaled radius and derives the world-space sphere from the transform on
 * each GetWorldVolume call. The constructor replaces a bad radius, while SetRadius keeps the old
 * one.
 */
#include "platform/physics/SphereCollider3D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform {

SphereCollider3D::SphereCollider3D() : SphereCollider3D(Def{}) {}

SphereCollider3D::SphereCollider3D(const Def& def) : Collider3D(def.collider), radius(def.radius) {
    // The negated comparison also catches NaN, for which each ordered comparison is false.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Refuse("SphereCollider3D", "it was given radius " + std::to_string(radius) +
                                       "; it must be a finite number of 0 or more. Using 0.5.");
        radius = 0.5f;
    }
}

void SphereCollider3D::SetRadius(float value) {
    if (!(value >= 0.0f) || !std::isfinite(value)) {
        Refuse("SphereCollider3D on '" + GetObject().GetName() + "'",
               "radius must be a finite number of 0 or more, got " + std::to_string(value) + "; kept " +
                   std::to_string(radius) + ".");
        return;
    }
    radius = value;
    ShapeChanged();
}

Collider3D::Volume SphereCollider3D::GetWorldVolume() const {
    Vector3 position;
    Quaternion rotation;
    Vector3 s;
    GetTransform().GetWorld(position, rotation, s);
    Volume v;
    v.shape = Volume::Shape::Sphere;
    // The local centre is scaled, then rotated, then moved.
    v.center = position + rotation * Vector3::Scale(s, GetCenter());
    // Absolute values keep a mirrored axis from shrinking the ball: radius 0.5 at scale (2, 1, -3)
    // gives 1.5.
    v.radius = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return v;
}

}  // namespace Platform
