#pragma once

#include "platform/physics/Collider3D.h"

namespace Platform {

/// A ball volume: a coin's pick-up area, a wheel's pick-up reach.
class SphereCollider3D : public Collider3D {
public:
    struct Def {
        Collider3D::Def collider;
        /// Radius in world units before scale (the largest scale axis applies). A coin: 0.5.
        float radius = 0.5f;
    };

    SphereCollider3D();
    explicit SphereCollider3D(const Def& def);

    /// Radius in world units before scale.
    float GetRadius() const { return radius; }
    /// Sets the radius; a finite number of 0 or more.
    void SetRadius(float value);

    Volume GetWorldVolume() const override;

private:
    float radius;
};

}  // namespace Platform
