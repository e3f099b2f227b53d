/*
 * Drives one Box2D body from a component. Settings live in def and the pending velocities, so
 * setters work before the body exists; OnCreate builds the body from them and from the transform,
 * and later setters write to both. Angles and spin are degrees outside and radians in Box2D. Steps
 * that make Box2D recompute mass must be followed by MassChanged, and steps that end contacts by
 * the world's FlushEvents. After OnDestroy the body pointer is null again and the methods take
 * their no-body paths.
 */
#include "platform/physics/RigidBody2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Platform {

namespace {

b2BodyType ToB2(RigidBody2D::BodyType type) {
    switch (type) {
        case RigidBody2D::BodyType::Dynamic:
            return b2_dynamicBody;
        case RigidBody2D::BodyType::Kinematic:
            return b2_kinematicBody;
        case RigidBody2D::BodyType::Static:
            return b2_staticBody;
    }
    // Reached only by a value outside the enum, which counts as dynamic.
    return b2_dynamicBody;
}

/// Rotation about z of a transform, from where its x axis points (robust for any planar pose).
float AngleAboutZ(const Transform& t) {
    // The result is in radians: after a quarter turn x points to (0, 1), and atan2(1, 0) gives
    // about 1.57.
    Vector3 x = t.GetRotation() * Vector3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

}  // namespace

RigidBody2D::RigidBody2D() : RigidBody2D(Def{}) {}

RigidBody2D::RigidBody2D(const Def& d) : def(d) {
    auto check = [](float& value, float fallback, const char* what) {
        // NaN fails the comparison and infinity fails isfinite, so neither reaches Box2D.
        if (value >= 0.0f && std::isfinite(value)) return;
        Refuse("RigidBody2D", std::string("it was given ") + what + " " + std::to_string(value) +
                                  "; it must be a finite number of 0 or more. Using " + std::to_string(fallback) + ".");
        value = fallback;
    };
    check(def.mass, 0.0f, "mass");
    check(def.linearDamping, 0.0f, "linear damping");
    check(def.angularDamping, 0.0f, "angular damping");
    if (!std::isfinite(def.gravityScale)) {
        Refuse("RigidBody2D", "it was given a gravity scale that is not a finite number. Using 1.");
        def.gravityScale = 1.0f;
    }
    colliders.reserve(4);
}

bool RigidBody2D::CheckSetting(float value, bool mayBeNegative, const char* what) const {
    if (std::isfinite(value) && (mayBeNegative || value >= 0.0f)) return true;
    return Refuse("RigidBody2D on '" + GetObject().GetName() + "'",
                  std::string(what) + " must be a finite number" + (mayBeNegative ? "" : " of 0 or more") + ", got " +
                      std::to_string(value) + "; kept the old value.");
}

RigidBody2D::~RigidBody2D() = default;

void RigidBody2D::OnCreate() {
    world = &GetScene().GetSystem<PhysicsWorld2D>();
    Transform& t = GetTransform();
    Vector3 p = t.GetPosition();
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position.Set(p.x, p.y);
    bd.angle = AngleAboutZ(t);
    bd.linearVelocity = Platform::ToB2(pendingVelocity);
    bd.angularVelocity = pendingAngularVelocity * Mathf::Deg2Rad;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.allowSleep = def.allowSleep;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.gravityScale = def.gravityScale;
    // Created switched off; OnEnable switches it on, so a disabled component never takes part in a
    // step.
    bd.enabled = false;
    // Lets code that holds only the b2Body find its way back to this component.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body = world->GetB2World().CreateBody(&bd);
    depth = ComputeDepth();
    world->RegisterBody(*this);
    MassChanged();
    // Colliders made before this body (earlier on the object, or on children) move onto it now.
    for (std::size_t i = 0; i < world->colliders.size(); ++i) {
        Collider2D* c = world->colliders[i];
        // A collider attached to another body is asked too, so this body can take it over when
        // FindBody now names it.
        if (c->attached != this && c->FindBody() == this) c->Reattach();
    }
}

void RigidBody2D::OnEnable() {
    if (body) body->SetEnabled(true);
}

void RigidBody2D::OnDisable() {
    if (!body) return;
    body->SetEnabled(false);
    // Switching the body off destroys its contacts; flushing here delivers their exit events
    // before this method returns.
    world->FlushEvents();
}

void RigidBody2D::OnDestroy() {
    if (!body) return;
    // Joints go first, because Box2D's DestroyBody also destroys any joint still attached, which
    // would leave their owners with dangling pointers.
    world->ReleaseJointsOf(*this);
    // A copy, since DetachCollider erases from colliders and would upset a loop over the member
    // itself.
    std::vector<Collider2D*> attachedNow = colliders;
    for (Collider2D* c : attachedNow) c->BodyGone();
    colliders.clear();
    world->GetB2World().DestroyBody(body);
    // Cleared before the flush, so a hook that calls back into this component cannot reach the
    // destroyed body.
    body = nullptr;
    world->UnregisterBody(*this);
    world->FlushEvents();
}

void RigidBody2D::OnTransformSetByCode() {
    // Depth is the number of ancestors: 0 for a root object, 1 for its child. The world's body
    // order is marked stale only when that number changes, not on each plain move.
    int d = ComputeDepth();
    if (d != depth) {
        depth = d;
        if (world) world->MarkBodyOrderDirty();
    }
    Teleport();
}

void RigidBody2D::Teleport() {
    if (!body) return;
    Transform& t = GetTransform();
    Vector3 p = t.GetPosition();
    body->SetTransform(b2Vec2(p.x, p.y), AngleAboutZ(t));
    // SetTransform keeps the velocity but does not wake a sleeping body, which would otherwise
    // hang unsimulated at its new place.
    body->SetAwake(true);
}

int RigidBody2D::ComputeDepth() const {
    int d = 0;
    for (const SceneObject* o = GetObject().GetParent(); o; o = o->GetParent()) ++d;
    return d;
}

void RigidBody2D::SetBodyType(BodyType type) {
    // Setting the same type again must not end contacts or recompute mass.
    if (type == def.type) return;
    def.type = type;
    if (!body) return;
    body->SetType(ToB2(type));
    // SetType resets the mass to the density-based value and destroys the contacts, so a fixed
    // mass is put back first and the exit events are delivered after.
    MassChanged();
    world->FlushEvents();
}

// Passing false makes a static body dynamic too.
void RigidBody2D::SetKinematic(bool kinematic) { SetBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }

// Without a body, 0 means the mass will come from the colliders. With one, Box2D reports 0 for
// static and kinematic bodies, whatever def.mass holds.
float RigidBody2D::GetMass() const { return body ? body->GetMass() : def.mass; }

void RigidBody2D::SetMass(float kg) {
    if (!(kg >= 0.0f) || !std::isfinite(kg)) {
        Refuse("RigidBody2D on '" + GetObject().GetName() + "'",
               "mass must be 0 (from colliders) or more, got " + std::to_string(kg) + ".");
        return;
    }
    def.mass = kg;
    if (body) {
        // Goes back to the density-based mass first; a kg of 0 stops there, and any other value is
        // scaled from it by MassChanged.
        body->ResetMassData();
        MassChanged();
    }
}

void RigidBody2D::MassChanged() {
    if (!body) return;
    // Box2D gives mass to dynamic bodies only, and a def.mass of 0 leaves the density-based result
    // alone.
    if (def.mass > 0.0f && body->GetType() == b2_dynamicBody) {
        b2MassData md;
        body->GetMassData(&md);
        // Box2D's I is about the body origin; scale the part about the centre, then shift back.
        float shift = md.mass * b2Dot(md.center, md.center);
        float centralI = md.I - shift;
        float ratio = md.mass > 0.0f ? def.mass / md.mass : 1.0f;
        md.I = centralI * ratio + def.mass * b2Dot(md.center, md.center);
        md.mass = def.mass;
        body->SetMassData(&md);
    }
    // Told even when no fixed mass applies, as the density-based mass may have changed.
    world->MassChanged(*this);
}

void RigidBody2D::SetGravityScale(float scale) {
    if (!CheckSetting(scale, true, "the gravity scale")) return;
    def.gravityScale = scale;
    if (body) body->SetGravityScale(scale);
}

void RigidBody2D::SetLinearDamping(float damping) {
    if (!CheckSetting(damping, false, "linear damping")) return;
    def.linearDamping = damping;
    if (body) body->SetLinearDamping(damping);
}

void RigidBody2D::SetAngularDamping(float damping) {
    if (!CheckSetting(damping, false, "angular damping")) return;
    def.angularDamping = damping;
    if (body) body->SetAngularDamping(damping);
}

void RigidBody2D::SetFixedRotation(bool fixed) {
    if (fixed == def.fixedRotation) return;
    def.fixedRotation = fixed;
    if (!body) return;
    body->SetFixedRotation(fixed);
    // SetFixedRotation recomputes the mass data in Box2D, which drops a fixed mass.
    MassChanged();
}

void RigidBody2D::SetBullet(bool bullet) {
    def.bullet = bullet;
    if (body) body->SetBullet(bullet);
}

Vector2 RigidBody2D::GetLinearVelocity() const { return body ? FromB2(body->GetLinearVelocity()) : pendingVelocity; }

void RigidBody2D::SetLinearVelocity(Vector2 velocity) {
    // Once a body exists this holds just the last value set; the getter reads the simulated
    // velocity from the body.
    pendingVelocity = velocity;
    if (body) body->SetLinearVelocity(Platform::ToB2(velocity));
}

float RigidBody2D::GetAngularVelocity() const {
    return body ? body->GetAngularVelocity() * Mathf::Rad2Deg : pendingAngularVelocity;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    pendingAngularVelocity = degreesPerSecond;
    if (body) body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 RigidBody2D::GetPointVelocity(Vector2 worldPoint) const {
    return body ? FromB2(body->GetLinearVelocityFromWorldPoint(Platform::ToB2(worldPoint))) : pendingVelocity;
}

void RigidBody2D::AddForce(Vector2 force, ForceMode mode) {
    // Without a body the push is dropped, not kept for later as a velocity is. Box2D also ignores
    // pushes on bodies that are not dynamic.
    if (!body) return;
    if (mode == ForceMode::Force) {
        body->ApplyForceToCenter(Platform::ToB2(force), true);
    } else {
        body->ApplyLinearImpulseToCenter(Platform::ToB2(force), true);
    }
}

void RigidBody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode) {
    if (!body) return;
    if (mode == ForceMode::Force) {
        body->ApplyForce(Platform::ToB2(force), Platform::ToB2(worldPoint), true);
    } else {
        body->ApplyLinearImpulse(Platform::ToB2(force), Platform::ToB2(worldPoint), true);
    }
}

void RigidBody2D::AddTorque(float torque, ForceMode mode) {
    if (!body) return;
    if (mode == ForceMode::Force) {
        body->ApplyTorque(torque, true);
    } else {
        body->ApplyAngularImpulse(torque, true);
    }
}

Vector2 RigidBody2D::GetPosition() const {
    if (body) return FromB2(body->GetPosition());
    return GetTransform().GetPosition().XY();
}

float RigidBody2D::GetRotation() const {
    // The body's angle runs on past full turns: one and a half turns from 0 read 540, while the
    // fallback stays within -180 to 180.
    if (body) return body->GetAngle() * Mathf::Rad2Deg;
    return AngleAboutZ(GetTransform()) * Mathf::Rad2Deg;
}

Vector2 RigidBody2D::GetWorldCenterOfMass() const { return body ? FromB2(body->GetWorldCenter()) : GetPosition(); }

bool RigidBody2D::IsAwake() const { return body && body->IsAwake(); }

void RigidBody2D::WakeUp() {
    if (body) body->SetAwake(true);
}

bool RigidBody2D::IsSimulated() const { return body && body->IsEnabled(); }

int RigidBody2D::GetContacts(std::vector<Collider2D*>& out, bool includeTriggers) const {
    // Marks where this call's entries begin; each collider gets the same mark, so what the caller
    // already had in out can be told apart.
    std::size_t from = out.size();
    int added = 0;
    for (const Collider2D* c : colliders) added += c->AppendContacts(out, includeTriggers, from);
    return added;
}

bool RigidBody2D::IsTouchingLayers(unsigned layerMask) const {
    return std::any_of(colliders.begin(), colliders.end(),
                       [layerMask](const Collider2D* c) { return c->IsTouchingLayers(layerMask); });
}

void RigidBody2D::AttachCollider(Collider2D& collider) {
    // A collider is listed once however often it attaches; a second entry would make GetContacts
    // ask it twice.
    if (std::find(colliders.begin(), colliders.end(), &collider) == colliders.end()) colliders.push_back(&collider);
}

void RigidBody2D::DetachCollider(Collider2D& collider) {
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &collider), colliders.end());
}

}  // namespace Platform
