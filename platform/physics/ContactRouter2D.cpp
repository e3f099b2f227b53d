/*
 * Turns Box2D's contact callbacks into events handed to the world, and decides from the world's
 * layer masks which fixture pairs may meet. Begin and end both go through Record, which copies the
 * points, normal and velocities at once, because a b2Contact may be destroyed after the callback
 * returns.
 */
#include "platform/physics/ContactRouter2D.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld2D.h"

namespace Platform {

ContactRouter2D::ContactRouter2D(PhysicsWorld2D& w) : world(w) {}

void ContactRouter2D::BeginContact(b2Contact* contact) { Record(*contact, true); }

void ContactRouter2D::EndContact(b2Contact* contact) { Record(*contact, false); }

bool ContactRouter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) {
    const Collider2D* a = ColliderOf(fixtureA);
    const Collider2D* b = ColliderOf(fixtureB);
    if (!a || !b) return false;
    int layerA = a->GetObject().GetLayer();
    int layerB = b->GetObject().GetLayer();
    // A layer outside 0 to 31 has no bit to shift to, so such a pair skips the masks and collides.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return true;
    // Only the row of fixture A's layer is read, so the masks of both layers must agree about a
    // pair. With a row of 5 (binary 101), layer 2 collides and layer 1 does not.
    return (world.layerMasks[static_cast<unsigned>(layerA)] >> layerB) & 1u;
}

void ContactRouter2D::Record(b2Contact& contact, bool begin) {
    b2Fixture* fa = contact.GetFixtureA();
    b2Fixture* fb = contact.GetFixtureB();
    PhysicsWorld2D::ContactEvent e;
    e.a = ColliderOf(fa);
    e.b = ColliderOf(fb);
    if (!e.a || !e.b) return;
    bool trigger = fa->IsSensor() || fb->IsSensor();
    using Kind = PhysicsWorld2D::ContactEvent::Kind;
    if (trigger) {
        e.kind = begin ? Kind::TriggerEnter : Kind::TriggerExit;
    } else {
        e.kind = begin ? Kind::CollisionEnter : Kind::CollisionExit;
    }

    const b2Body* ba = fa->GetBody();
    const b2Body* bb = fb->GetBody();
    b2Vec2 probe = ba->GetPosition();
    if (begin && !trigger) {
        b2WorldManifold manifold;
        contact.GetWorldManifold(&manifold);
        e.pointCount = contact.GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[static_cast<std::size_t>(i)] = FromB2(manifold.points[i]);
        if (e.pointCount > 0) {
            e.normal = FromB2(manifold.normal);
            probe = manifold.points[0];
        }
    }
    // Taking the velocity at the first contact point includes the body's spin. Triggers and ended
    // contacts carry no point and use the plain linear velocity.
    if (e.pointCount > 0) {
        e.velocityA = FromB2(ba->GetLinearVelocityFromWorldPoint(probe));
        e.velocityB = FromB2(bb->GetLinearVelocityFromWorldPoint(probe));
    } else {
        e.velocityA = FromB2(ba->GetLinearVelocity());
        e.velocityB = FromB2(bb->GetLinearVelocity());
    }
    world.AddEvent(e);
}

}  // namespace Platform
