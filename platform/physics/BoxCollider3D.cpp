/*
 * Describes a box as a world-space volume: centre, three axes and half extents. The volume is
 * worked out from the transform on each call, so moving the object needs no update here; a new
 * size is stored and announced through ShapeChanged.
 */
#include "platform/physics/BoxCollider3D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <cmath>
#include <string>

namespace Platform {

namespace {

bool ValidSize(Vector3 s) {
    // Zero is allowed, giving a flat box; NaN fails the comparisons and infinity fails isfinite.
    return s.x >= 0.0f && s.y >= 0.0f && s.z >= 0.0f && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z);
}

std::string Text(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

BoxCollider3D::BoxCollider3D() : BoxCollider3D(Def{}) {}

BoxCollider3D::BoxCollider3D(const Def& def) : Collider3D(def.collider), size(def.size) {
    if (!ValidSize(size)) {
        Refuse("BoxCollider3D", "it was given size " + Text(size) +
                                    "; every component must be a finite number of 0 or more. Using (1, 1, 1).");
        size = Vector3::One();
    }
}

void BoxCollider3D::SetSize(Vector3 value) {
    if (!ValidSize(value)) {
        Refuse("BoxCollider3D on '" + GetObject().GetName() + "'",
               "size " + Text(value) + " has a negative or non-finite component; kept " + Text(size) + ".");
        return;
    }
    size = value;
    ShapeChanged();
}

Collider3D::Volume BoxCollider3D::GetWorldVolume() const {
    Vector3 position;
    Quaternion q;
    Vector3 scale;
    GetTransform().GetWorld(position, q, scale);
    Volume v;
    v.shape = Volume::Shape::Box;
    // The centre is scaled in the object's own frame first, then rotated, then moved; another
    // order would misplace it under non-uniform scale.
    v.center = position + q * Vector3::Scale(scale, GetCenter());
    v.axes = {q * Vector3(1.0f, 0.0f, 0.0f), q * Vector3(0.0f, 1.0f, 0.0f), q * Vector3(0.0f, 0.0f, 1.0f)};
    // A mirroring scale would make an extent negative, hence fabs. Size (0.8, 0.8, 0.4) at scale
    // (2, 1, -1) gives (0.8, 0.4, 0.2).
    v.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                     std::fabs(size.z * scale.z) * 0.5f};
    return v;
}

}  // namespace Platform
