/*
 * Supplies a circle of a given radius to the 2D collider base, changing the live fixture in place
 * where it can and rebuilding it otherwise.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/FixtureBuilder2D.h"

#include <cmath>
#include <string>

namespace Platform {

CircleCollider2D::CircleCollider2D() : CircleCollider2D(Def{}) {}

CircleCollider2D::CircleCollider2D(const Def& def) : Collider2D(def.collider), radius(def.radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Refuse("CircleCollider2D", "it was given radius " + std::to_string(radius) +
                                       "; a radius must be a finite number above 0. Using 0.5.");
        radius = 0.5f;
    }
}

void CircleCollider2D::SetRadius(float value) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Refuse(Describe(), "a radius must be a finite number above 0, got " + std::to_string(value) + "; kept " +
                               std::to_string(radius) + ".");
        return;
    }
    if (value == radius) return;
    radius = value;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(FixtureBuilder2D& builder) const { builder.AddCircle(GetOffset(), radius); }

void CircleCollider2D::ShapeChanged() {
    // Reshaping fails when there is no single circle fixture, as while disabled; Rebuild then
    // builds one only if the collider is registered and active. SetOffset in the base also arrives
    // here, so moving the circle keeps its contacts as well.
    if (!ReshapeCircle(GetOffset(), radius)) Rebuild();
}

}  // namespace Platform
