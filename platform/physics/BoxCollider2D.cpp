/*
 * Turns a width, height and angle into a four-cornered polygon fixture. Both setters drop bad or
 * unchanged values and otherwise call ShapeChanged, through which the base class comes back to
 * BuildShapes for fresh corners.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/FixtureBuilder2D.h"

#include <cmath>
#include <string>

namespace Platform {

BoxCollider2D::BoxCollider2D() : BoxCollider2D(Def{}) {}

BoxCollider2D::BoxCollider2D(const Def& def) : Collider2D(def.collider), size(def.size), angle(def.angle) {
    if (!ValidSize(size)) {
        Refuse("BoxCollider2D", "it was given size (" + std::to_string(size.x) + ", " + std::to_string(size.y) +
                                    "); width and height must be finite numbers above 0. Using (1, 1).");
        size = {1.0f, 1.0f};
    }
}

bool BoxCollider2D::ValidSize(Vector2 value) {
    // NaN fails the comparisons with 0; infinity passes them and is caught by isfinite.
    return value.x > 0.0f && value.y > 0.0f && std::isfinite(value.x) && std::isfinite(value.y);
}

void BoxCollider2D::SetSize(Vector2 value) {
    if (!ValidSize(value)) {
        Refuse(Describe(), "width and height must be finite numbers above 0, got (" + std::to_string(value.x) + ", " +
                               std::to_string(value.y) + ").");
        return;
    }
    // An equal size returns early, so live fixtures and their contacts are not rebuilt for
    // nothing.
    if (value == size) return;
    size = value;
    ShapeChanged();
}

void BoxCollider2D::SetAngle(float degrees) {
    if (!std::isfinite(degrees)) {
        Refuse(Describe(), "the angle must be a finite number of degrees.");
        return;
    }
    if (degrees == angle) return;
    angle = degrees;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(FixtureBuilder2D& builder) const {
    float c = std::cos(angle * Mathf::Deg2Rad);
    float s = std::sin(angle * Mathf::Deg2Rad);
    Vector2 h = size * 0.5f;
    const Vector2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) {
        // The offset is added after the turn, so the box spins about its own centre and not the
        // object's origin. With size (2, 4), angle 90 and no offset, corner (-1, -2) becomes (2,
        // -1). The corners run counter-clockwise from the lower left.
        corners[i] = GetOffset() + Vector2{c * local[i].x - s * local[i].y, s * local[i].x + c * local[i].y};
    }
    builder.AddPolygon(corners, 4);
}

}  // namespace Platform
