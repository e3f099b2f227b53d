#pragma once

// Private to platform/physics: the one place where engine vectors meet Box2D's.

#include "platform/engine/Vector2.h"

#include <box2d/box2d.h>

#include <cstdint>

namespace Platform {

class Collider2D;
class RigidBody2D;

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// Box2D keeps user data as an integer wide enough for a pointer; these turn it back.
inline Collider2D* ColliderOf(const b2Fixture* fixture) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

inline RigidBody2D* RigidBodyOf(const b2Body* body) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<RigidBody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

}  // namespace Platform
