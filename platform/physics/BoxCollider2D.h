#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// A rectangle: trigger areas, finish tiles, crates.
class BoxCollider2D : public Collider2D {
public:
    struct Def {
        Collider2D::Def collider;
        /// Width and height in world units before scale. A trigger area: (2, 4).
        Vector2 size{1.0f, 1.0f};
        /// Rotation of the box about its centre, degrees counter-clockwise.
        float angle = 0.0f;
    };

    BoxCollider2D();
    explicit BoxCollider2D(const Def& def);

    /// Width and height in world units before scale.
    Vector2 GetSize() const { return size; }
    /// Sets width and height (finite, above 0); rebuilds the shape.
    void SetSize(Vector2 value);
    /// Rotation about the box centre, degrees counter-clockwise.
    float GetAngle() const { return angle; }
    /// Turns the box about its centre, degrees counter-clockwise; rebuilds the shape.
    void SetAngle(float degrees);

protected:
    void BuildShapes(FixtureBuilder2D& builder) const override;
    const char* KindName() const override { return "BoxCollider2D"; }

private:
    static bool ValidSize(Vector2 value);

    Vector2 size;
    float angle;
};

}  // namespace Platform
