#pragma once

#include "platform/engine/Vector2.h"

#include <array>

namespace Platform {

class Collider2D;
class RigidBody2D;
class SceneObject;

/// What a collision hook is told about a contact between two solid 2D colliders. Filled per
/// receiving object: "this" is the object whose components get the hook, "other" the one it met.
struct Collision2D {
    /// Most contact points Box2D reports for one pair of shapes.
    static constexpr int MaxPoints = 2;

    /// This object's collider in the contact.
    Collider2D* collider = nullptr;
    /// The collider this object touched (or stopped touching).
    Collider2D* otherCollider = nullptr;
    /// The scene object of otherCollider.
    SceneObject* otherObject = nullptr;
    /// The rigid body otherCollider belongs to; nullptr for a collider with no body of its own (static).
    RigidBody2D* otherRigidBody = nullptr;
    /// Number of valid entries in points: 1 or 2 on enter, 0 on exit.
    int pointCount = 0;
    /// Contact points in world units (metres).
    std::array<Vector2, MaxPoints> points{};
    /// Unit contact normal pointing from the other collider towards this one; zero on exit.
    Vector2 normal;
    /// Velocity of the other collider relative to this one at the first contact point (at the bodies'
    /// origins on exit), metres per second.
    Vector2 relativeVelocity;
};

}  // namespace Platform
