#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// A circle: a wheel, a ball, a round loose piece. Its radius may change every step (the growing
/// wheel): the shape changes in place, the body's mass is recomputed, its contacts stay, and a wheel
/// joint anchored on the body's centre stays on the centre.
class CircleCollider2D : public Collider2D {
public:
    struct Def {
        Collider2D::Def collider;
        /// Radius in world units before scale. A wheel: 0.3 to 1.2.
        float radius = 0.5f;
    };

    CircleCollider2D();
    explicit CircleCollider2D(const Def& def);

    /// Radius in world units before scale.
    float GetRadius() const { return radius; }
    /// Sets the radius (finite, above 0) in world units before scale.
    void SetRadius(float value);

protected:
    void BuildShapes(FixtureBuilder2D& builder) const override;
    void ShapeChanged() override;
    const char* KindName() const override { return "CircleCollider2D"; }

private:
    float radius;
};

}  // namespace Platform
