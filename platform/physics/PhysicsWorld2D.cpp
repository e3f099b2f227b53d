/*
 * Drives a Box2D world for a scene and turns its contacts into component hooks. The router appends
 * contacts to one event buffer, and FlushEvents empties it only when neither a step nor another
 * delivery is running, so hooks meet an unlocked world. Bodies, colliders and joints register here
 * as bare pointers and must unregister before they die; the collider lists run in parallel, tied
 * together by each collider's worldIndex. PhysicsStep depends on its order: joints and layers are
 * settled before Box2D moves anything, and poses are written before hooks read them.
 */
#include "platform/physics/PhysicsWorld2D.h"

#include "platform/engine/Component.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactRouter2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform {

static_assert(PhysicsWorld2D::MaxRotationPerStep == b2_maxRotation, "the rotation cap must be Box2D's own");

namespace {

bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

/// Keeps the nearest solid fixture that passes the layer mask and does not belong to `ignore`.
class ClosestRayCallback : public b2RayCastCallback {
public:
    ClosestRayCallback(unsigned mask, const RigidBody2D* ignoreBody) : layerMask(mask), ignore(ignoreBody) {}

    // Box2D reads -1 as "skip this fixture" and a returned fraction as the ray's new end. Later
    // reports can thus only be nearer: a hit at 0.6 followed by one at 0.3 leaves 0.3 in `hit`,
    // whatever order the fixtures arrive in.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (fixture->IsSensor()) return -1.0f;
        Collider2D* collider = ColliderOf(fixture);
        if (!collider) return -1.0f;
        if (ignore && RigidBodyOf(fixture->GetBody()) == ignore) return -1.0f;
        if ((Layers::Mask(collider->GetObject().GetLayer()) & layerMask) == 0) return -1.0f;
        hit.collider = collider;
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        return fraction;
    }

    RaycastHit2D hit;

private:
    unsigned layerMask;
    const RigidBody2D* ignore;
};

template <typename T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

PhysicsWorld2D::PhysicsWorld2D() : PhysicsWorld2D(Def{}) {}

PhysicsWorld2D::PhysicsWorld2D(const Def& d)
    : def(d), world(std::make_unique<b2World>(ToB2(d.gravity))), router(std::make_unique<ContactRouter2D>(*this)) {
    world->SetContactListener(router.get());
    world->SetContactFilter(router.get());
    b2BodyDef ground;
    ground.type = b2_staticBody;
    groundBody = world->CreateBody(&ground);
    layerMasks.fill(AllLayers);
    // The floor also keeps a negative capacity from becoming a huge size_t: -1 reserves 16.
    std::size_t objects = static_cast<std::size_t>(std::max(d.objectCapacity, 16));
    bodies.reserve(objects);
    colliders.reserve(objects);
    colliderObjects.reserve(objects);
    filteredLayers.reserve(objects);
    joints.reserve(64);
    events.reserve(static_cast<std::size_t>(std::max(d.eventCapacity, 16)));
}

// Members die in reverse order of declaration, the router before the world, so the world must let
// go of it first.
PhysicsWorld2D::~PhysicsWorld2D() {
    // The scene destroys its objects before its systems, so no component still points into the world.
    world->SetContactListener(nullptr);
    world->SetContactFilter(nullptr);
}

Vector2 PhysicsWorld2D::GetGravity() const { return FromB2(world->GetGravity()); }

void PhysicsWorld2D::SetGravity(Vector2 gravity) {
    world->SetGravity(ToB2(gravity));
    // A sleeping body is left out of the solver and would ignore the new gravity until something
    // woke it.
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

bool PhysicsWorld2D::GetLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Refuse("PhysicsWorld2D::GetLayerCollision",
               "layers must be 0 to 31, got " + std::to_string(a) + " and " + std::to_string(b) + ".");
        return false;
    }
    return (layerMasks[static_cast<unsigned>(a)] >> b) & 1u;
}

void PhysicsWorld2D::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Refuse("PhysicsWorld2D::SetLayerCollision",
               "layers must be 0 to 31, got " + std::to_string(a) + " and " + std::to_string(b) + ".");
        return;
    }
    // The matrix stays symmetric because both rows change together: for layers 2 and 5, bit 5 of
    // row 2 and bit 2 of row 5. GetLayerCollision relies on this and reads one row.
    auto ua = static_cast<unsigned>(a);
    auto ub = static_cast<unsigned>(b);
    if (collide) {
        layerMasks[ua] |= 1u << ub;
        layerMasks[ub] |= 1u << ua;
    } else {
        layerMasks[ua] &= ~(1u << ub);
        layerMasks[ub] &= ~(1u << ua);
    }
    RefilterAll();
}

unsigned PhysicsWorld2D::GetLayerCollisionMask(int layer) const {
    return ValidLayer(layer) ? layerMasks[static_cast<unsigned>(layer)] : 0u;
}

RaycastHit2D PhysicsWorld2D::RayCast(Vector2 origin, Vector2 direction, float distance, unsigned layerMask) const {
    return RayCast(origin, direction, distance, layerMask, nullptr);
}

RaycastHit2D PhysicsWorld2D::RayCast(Vector2 origin, Vector2 direction, float distance, unsigned layerMask,
                                     const RigidBody2D* ignore) const {
    float length = direction.Length();
    if (!(length > 0.0f) || !std::isfinite(length) || !(distance >= 0.0f) || !std::isfinite(distance)) {
        Refuse("PhysicsWorld2D::RayCast",
               "it needs a non-zero direction and a finite distance of 0 or more; got direction (" +
                   std::to_string(direction.x) + ", " + std::to_string(direction.y) + ") and distance " +
                   std::to_string(distance) + ".");
        return {};
    }
    // A zero distance is allowed and hits nothing; Box2D asserts on a ray without length.
    if (distance == 0.0f) return {};
    // Dividing by the length lets the direction have any size: direction (3, 4) with distance 10
    // is scaled by 10 / 5 and ends (6, 8) from the origin. A hit at fraction 0.25 is then 2.5
    // units away.
    Vector2 end = origin + direction * (distance / length);
    ClosestRayCallback callback(layerMask, ignore);
    world->RayCast(&callback, ToB2(origin), ToB2(end));
    if (callback.hit.collider) callback.hit.distance = callback.hit.fraction * distance;
    return callback.hit;
}

void PhysicsWorld2D::PhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    for (std::size_t i = 0; i < joints.size(); ++i) joints[i]->CreateIfReady();
    // Layers are re-read only after some object's layer changed. A collider that is not simulated
    // when its layer changed is refiltered once it is again, so the scan repeats until then.
    if (!colliderObjects.empty()) {
        const std::uint64_t layerChanges = colliderObjects.front()->GetScene().GetLayerChanges();
        if (layerChanges != layerChangesSeen) {
            bool waiting = false;
            for (std::size_t i = 0; i < colliders.size(); ++i) {
                // Compares layers rather than relying on the count: an object moved from 3 to 5
                // and back to 3 needs nothing.
                if (colliderObjects[i]->GetLayer() == filteredLayers[i]) continue;
                if (colliders[i]->IsSimulated())
                    colliders[i]->Refilter();
                else
                    waiting = true;
            }
            if (!waiting) layerChangesSeen = layerChanges;
        }
    }

    // While this is set FlushEvents returns at once, so contacts reported by Step stay buffered
    // until the world is unlocked.
    stepping = true;
    world->Step(dt, def.velocityIterations, def.positionIterations);
    stepping = false;
    ++stepCount;

    WriteBackPoses();
    FlushEvents();
}

void PhysicsWorld2D::StepWorldOnly(float dt) {
    if (!(dt > 0.0f)) return;
    const std::size_t undelivered = events.size();
    stepping = true;
    world->Step(dt, def.velocityIterations, def.positionIterations);
    stepping = false;
    events.resize(undelivered);
}

void PhysicsWorld2D::WriteBackPoses() {
    // Parents go first because moving a parent's transform carries its children along, and the
    // child's own pose must be the last one written.
    if (bodyOrderDirty) {
        // Stable insertion sort by depth: no allocation, and the list is nearly sorted already.
        for (std::size_t i = 1; i < bodies.size(); ++i) {
            RigidBody2D* key = bodies[i];
            std::size_t j = i;
            // Strictly greater, so equal depths keep their order. Depths 2, 0, 1 become 0, 2, 1
            // and then 0, 1, 2.
            while (j > 0 && bodies[j - 1]->GetDepth() > key->GetDepth()) {
                bodies[j] = bodies[j - 1];
                --j;
            }
            bodies[j] = key;
        }
        bodyOrderDirty = false;
    }
    for (RigidBody2D* rb : bodies) {
        b2Body* b = rb->GetB2Body();
        if (!b || !b->IsEnabled() || !b->IsAwake() || b->GetType() == b2_staticBody) continue;
        Transform& t = rb->GetTransform();
        b2Vec2 p = b->GetPosition();
        // Box2D has no z, so the world z is read before the pose replaces it; the angle goes from
        // radians to degrees, pi / 2 to 90.
        float z = t.GetPosition().z;
        t.SetWorldPoseFromPhysics(Vector3(p.x, p.y, z), Quaternion::Euler(0.0f, 0.0f, b->GetAngle() * Mathf::Rad2Deg));
    }
}

void PhysicsWorld2D::AddEvent(const ContactEvent& event) { events.push_back(event); }

void PhysicsWorld2D::FlushEvents() {
    // Contacts ended by a hook join the end of the pass already running, so both objects hear of the
    // current event before anything that hook caused.
    if (stepping || dispatching) return;
    // The cursor moves on before Deliver runs and the size is read afresh each round, so events
    // added by a hook are reached in this same pass.
    dispatching = true;
    while (eventCursor < events.size()) Deliver(eventCursor++);
    dispatching = false;
    events.clear();
    eventCursor = 0;
}

bool PhysicsWorld2D::CanReceive(const SceneObject& object) {
    return object.IsActiveInHierarchy() && !object.IsDestroyed();
}

// Tells object a, then object b. Hooks can make the buffer grow and move, so `e` is read only
// before the first hook of its side and the component loop goes back to events[index].
void PhysicsWorld2D::Deliver(std::size_t index) {
    using Kind = ContactEvent::Kind;
    for (int side = 0; side < 2; ++side) {
        // Re-read each time: a hook on the first side may have destroyed a collider (nulled here).
        const ContactEvent& e = events[index];
        if (!e.a || !e.b) return;
        Collider2D* self = side == 0 ? e.a : e.b;
        Collider2D* other = side == 0 ? e.b : e.a;
        SceneObject& object = self->GetObject();
        if (!CanReceive(object)) continue;

        Collision2D collision;
        bool trigger = e.kind == Kind::TriggerEnter || e.kind == Kind::TriggerExit;
        bool enter = e.kind == Kind::TriggerEnter || e.kind == Kind::CollisionEnter;
        if (!trigger) {
            collision.collider = self;
            collision.otherCollider = other;
            collision.otherObject = &other->GetObject();
            collision.otherRigidBody = other->GetAttachedRigidBody();
            collision.pointCount = e.pointCount;
            collision.points = e.points;
            // The event's normal runs from a to b, and the receiver wants it from the other
            // collider to itself. With a ball a resting on ground b it is (0, -1), so a gets (0,
            // 1) and b gets (0, -1).
            collision.normal = side == 0 ? -e.normal : e.normal;
            collision.relativeVelocity = side == 0 ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
        }
        const auto& components = object.GetAllComponents();
        for (std::size_t i = 0; i < components.size(); ++i) {
            // A hook may have destroyed either collider (and its object) outright: check that first.
            if (!events[index].a || !events[index].b) return;
            // Only this object stopped receiving, so its remaining components are skipped and the
            // loop over sides goes on.
            if (!CanReceive(object)) break;
            Component& c = *components[i];
            if (!c.IsActiveAndEnabled()) continue;
            if (trigger) {
                if (enter) {
                    ComponentHooks::TriggerEnter2D(c, *other);
                } else {
                    ComponentHooks::TriggerExit2D(c, *other);
                }
            } else if (enter) {
                ComponentHooks::CollisionEnter2D(c, collision);
            } else {
                ComponentHooks::CollisionExit2D(c, collision);
            }
        }
    }
}

void PhysicsWorld2D::RegisterBody(RigidBody2D& body) {
    bodies.push_back(&body);
    // The new body may sit above registered ones in the hierarchy; removing a body keeps the order
    // and needs no sort.
    bodyOrderDirty = true;
    ++bodySetVersion;
}

void PhysicsWorld2D::UnregisterBody(RigidBody2D& body) {
    EraseValue(bodies, &body);
    ++bodySetVersion;
}

bool PhysicsWorld2D::IsMovedByBody(const SceneObject& object) const {
    for (const SceneObject* o = &object; o; o = o->GetParent()) {
        for (const RigidBody2D* rb : bodies) {
            if (&rb->GetObject() == o) return true;
        }
    }
    return false;
}

void PhysicsWorld2D::RegisterCollider(Collider2D& collider) {
    collider.worldIndex = colliders.size();
    colliders.push_back(&collider);
    colliderObjects.push_back(&collider.GetObject());
    filteredLayers.push_back(collider.GetObject().GetLayer());
    ++colliderSetVersion;
}

void PhysicsWorld2D::NoteFiltered(const Collider2D& collider) {
    // Only for a registered collider: worldIndex is 0 until then and would name another's entry.
    filteredLayers[collider.worldIndex] = collider.GetObject().GetLayer();
}

void PhysicsWorld2D::UnregisterCollider(Collider2D& collider) {
    // Erased in place rather than swapped with the last, so refiltering keeps its order.
    const std::size_t index = collider.worldIndex;
    // The pointer test leaves the lists alone for a collider that is not in them. Removing entry 1
    // of 4 moves 2 and 3 to 1 and 2, and their worldIndex follows.
    if (index < colliders.size() && colliders[index] == &collider) {
        const auto at = static_cast<std::ptrdiff_t>(index);
        colliders.erase(colliders.begin() + at);
        colliderObjects.erase(colliderObjects.begin() + at);
        filteredLayers.erase(filteredLayers.begin() + at);
        for (std::size_t i = index; i < colliders.size(); ++i) colliders[i]->worldIndex = i;
    }
    ++colliderSetVersion;
    for (ContactEvent& e : events) {
        // Nulled rather than erased, so eventCursor and the index held by a running Deliver still
        // point at the right events.
        if (e.a == &collider || e.b == &collider) e.a = e.b = nullptr;
    }
}

void PhysicsWorld2D::RegisterJoint(WheelJoint2D& joint) { joints.push_back(&joint); }

void PhysicsWorld2D::UnregisterJoint(WheelJoint2D& joint) { EraseValue(joints, &joint); }

void PhysicsWorld2D::ReleaseJointsOf(const RigidBody2D& body) {
    // Box2D destroys a body's joints along with it, so each joint component must let go before
    // that happens.
    for (WheelJoint2D* j : joints) j->BodyGoingAway(body);
}

void PhysicsWorld2D::MassChanged(const RigidBody2D& body) {
    for (WheelJoint2D* j : joints) {
        if (j->Uses(body)) j->ApplySuspension();
    }
}

void PhysicsWorld2D::RefilterAll() {
    for (Collider2D* c : colliders) c->Refilter();
}

}  // namespace Platform
