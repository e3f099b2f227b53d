#pragma once

// Private to platform/physics: Box2D's callbacks, which arrive while the world is locked.

#include <box2d/box2d.h>

namespace Platform {

class PhysicsWorld2D;

/// Receives Box2D's contact begin/end callbacks and turns them into buffered events of the world, and
/// answers Box2D's "should these collide" from the world's layer matrix.
class ContactRouter2D : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactRouter2D(PhysicsWorld2D& world);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

private:
    void Record(b2Contact& contact, bool begin);

    PhysicsWorld2D& world;
};

}  // namespace Platform
