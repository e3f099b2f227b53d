#pragma once

#include "platform/physics/Collider3D.h"

namespace Platform {

/// A box volume, aligned with its object's axes.
class BoxCollider3D : public Collider3D {
public:
    struct Def {
        Collider3D::Def collider;
        /// Full size along x, y and z in world units before scale. A coin: (0.8, 0.8, 0.4).
        Vector3 size{1.0f, 1.0f, 1.0f};
    };

    BoxCollider3D();
    explicit BoxCollider3D(const Def& def);

    /// Full size in world units before scale.
    Vector3 GetSize() const { return size; }
    /// Sets the size; every component must be a finite number of 0 or more.
    void SetSize(Vector3 value);

    Volume GetWorldVolume() const override;

private:
    Vector3 size;
};

}  // namespace Platform
