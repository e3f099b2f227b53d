/*
 * Ties a scene object's 2D shape to Box2D fixtures. OnCreate registers with the world and looks
 * for a body on the object or its ancestors, OnEnable builds the fixtures, OnDisable removes them
 * and OnDestroy lets go of everything. With no body found, the fixtures sit on a static body the
 * collider owns. The placement saved at each build is what later transform changes are compared
 * with and what in-place circle changes use. Subclasses supply the shape through BuildShapes.
 */
#include "platform/physics/Collider2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/FixtureBuilder2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr float DefaultFriction = 0.4f;
constexpr float DefaultBounciness = 0.0f;

float AngleAboutZ(const Transform& t) {
    // Follows where the rotated x axis points in the XY plane, in radians. A quarter turn about z
    // sends it to (0, 1), giving pi/2.
    Vector3 x = t.GetRotation() * Vector3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x);
}

Vector2 Rotate(Vector2 v, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

float WrapRadians(float a) {
    // The result lies in (-pi, pi], so two angles on either side of the half turn differ by
    // little: 3.5 becomes about -2.783.
    constexpr float pi = 3.14159265358979f;
    while (a > pi) a -= 2.0f * pi;
    while (a <= -pi) a += 2.0f * pi;
    return a;
}

bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

/// The other fixture of a contact that involves `mine`, or nullptr when it does not.
b2Fixture* OtherFixture(b2Contact* contact, const b2Fixture* mine) {
    // A body's contact list covers all its fixtures, so callers need this to pick out the contacts
    // of one.
    if (contact->GetFixtureA() == mine) return contact->GetFixtureB();
    if (contact->GetFixtureB() == mine) return contact->GetFixtureA();
    return nullptr;
}

}  // namespace

Collider2D::Collider2D(const Def& def) : offset(def.offset), isTrigger(def.isTrigger), density(def.density) {
    // The negated comparison also catches NaN.
    if (!(density >= 0.0f) || !std::isfinite(density)) {
        Refuse("A 2D collider", "it was given density " + std::to_string(density) +
                                    "; density must be 0 or more (kg per square metre). Using 1.");
        density = 1.0f;
    }
    fixtures.reserve(1);
    if (def.material) SetSharedMaterial(def.material);
}

// OnDestroy already clears the material, so this matters for a collider that still holds one, such
// as one never created in a scene.
Collider2D::~Collider2D() {
    if (material) material->RemoveUser(*this);
}

std::string Collider2D::Describe() const {
    std::string path = GetObject().GetName();
    // Walks up to the root, putting each parent's name in front, as in 'Car/Wheel'.
    for (const SceneObject* o = GetObject().GetParent(); o; o = o->GetParent()) path = o->GetName() + "/" + path;
    return std::string(KindName()) + " on '" + path + "'";
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger == isTrigger) return;
    isTrigger = trigger;
    Rebuild();
}

void Collider2D::SetOffset(Vector2 value) {
    if (value == offset) return;
    offset = value;
    // Goes through the virtual ShapeChanged and not straight to Rebuild, so a circle can move in
    // place.
    ShapeChanged();
}

void Collider2D::SetDensity(float value) {
    if (!(value >= 0.0f) || !std::isfinite(value)) {
        Refuse(Describe(), "density must be 0 or more (kg per square metre), got " + std::to_string(value) + ".");
        return;
    }
    if (value == density) return;
    density = value;
    // Box2D does not update a body's mass when a fixture's density changes; ResetMassData below
    // does that. The collider's own body is static and needs no mass.
    for (b2Fixture* f : fixtures) f->SetDensity(value);
    if (attached && attached->GetB2Body()) {
        attached->GetB2Body()->ResetMassData();
        attached->MassChanged();
    }
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> value) {
    if (value == material) return;
    // The old material must forget this collider before the pointer is replaced, as that may drop
    // its last reference.
    if (material) material->RemoveUser(*this);
    material = std::move(value);
    if (material) material->AddUser(*this);
    ApplyMaterial();
}

float Collider2D::GetFriction() const { return material ? material->GetFriction() : DefaultFriction; }

float Collider2D::GetBounciness() const { return material ? material->GetBounciness() : DefaultBounciness; }

void Collider2D::ApplyMaterial() {
    float friction = GetFriction();
    float bounciness = GetBounciness();
    for (b2Fixture* f : fixtures) {
        f->SetFriction(friction);
        f->SetRestitution(bounciness);
        // Box2D mixed the old values into each live contact when it began; mix them again.
        for (b2ContactEdge* edge = f->GetBody()->GetContactList(); edge; edge = edge->next) {
            if (OtherFixture(edge->contact, f)) {
                edge->contact->ResetFriction();
                edge->contact->ResetRestitution();
            }
        }
    }
}

// No fixtures are made yet. Setting registered opens the way for BuildFixtures, Rebuild and
// transform changes, which do nothing before it.
void Collider2D::OnCreate() {
    world = &GetScene().GetSystem<PhysicsWorld2D>();
    world->RegisterCollider(*this);
    registered = true;
    attached = FindBody();
    if (attached) attached->AttachCollider(*this);
}

void Collider2D::OnEnable() { BuildFixtures(); }

void Collider2D::OnDisable() {
    DestroyFixtures();
    FlushWorldEvents();
}

void Collider2D::OnDestroy() {
    // Fixtures go first, while attached and ownBody still lead TargetBody to the body that holds
    // them.
    DestroyFixtures();
    if (attached) attached->DetachCollider(*this);
    attached = nullptr;
    if (ownBody) {
        world->GetB2World().DestroyBody(ownBody);
        ownBody = nullptr;
    }
    world->UnregisterCollider(*this);
    registered = false;
    if (material) material->RemoveUser(*this);
    material.reset();
    FlushWorldEvents();
}

void Collider2D::OnTransformSetByCode() {
    if (!registered) return;
    // A change of parent can put the collider under another body, or under none.
    if (FindBody() != attached) {
        Reattach();
        return;
    }
    // Done before the check for fixtures, so the own body follows the object even while the
    // collider is disabled.
    if (!attached && ownBody) {
        Transform& t = GetTransform();
        Vector3 p = t.GetPosition();
        ownBody->SetTransform(b2Vec2(p.x, p.y), AngleAboutZ(t));
    }
    if (fixtures.empty()) return;
    // The placement is relative to the body, so a collider that moves together with its body
    // compares as unchanged and keeps its fixtures and contacts.
    Placement now = ComputePlacement();
    // Compared with the placement of the last build, not of the last call, so many tiny shifts
    // still add up to a rebuild.
    bool same = Near(now.position.x, placement.position.x, 1e-4f) &&
                Near(now.position.y, placement.position.y, 1e-4f) &&
                Near(WrapRadians(now.angle - placement.angle), 0.0f, 1e-4f) &&
                Near(now.scale.x, placement.scale.x, 1e-5f) && Near(now.scale.y, placement.scale.y, 1e-5f);
    if (!same) Rebuild();
}

RigidBody2D* Collider2D::FindBody() const {
    for (const SceneObject* o = &GetObject(); o; o = o->GetParent()) {
        // The nearest body wins, starting with the object itself; a component without a live Box2D
        // body is passed over.
        if (RigidBody2D* rb = o->GetComponent<RigidBody2D>(); rb && rb->GetB2Body()) return rb;
    }
    return nullptr;
}

Collider2D::Placement Collider2D::ComputePlacement() const {
    const Transform& t = GetTransform();
    Vector3 scale = t.GetLossyScale();
    Placement p;
    p.scale = {scale.x, scale.y};
    // On the body's own object, or without a body, only the scale is filled in. Otherwise the
    // world offset is turned back into the body's frame: body at (2, 0) turned 90 degrees,
    // collider at (2, 3), gives position (3, 0).
    if (attached && &attached->GetObject() != &GetObject()) {
        const Transform& bt = attached->GetTransform();
        float bodyAngle = AngleAboutZ(bt);
        Vector2 delta = t.GetPosition().XY() - bt.GetPosition().XY();
        p.position = Rotate(delta, -bodyAngle);
        p.angle = WrapRadians(AngleAboutZ(t) - bodyAngle);
    }
    return p;
}

b2Body* Collider2D::TargetBody() const { return attached ? attached->GetB2Body() : ownBody; }

void Collider2D::BuildFixtures() {
    // Existing fixtures stop a second build, so a caller wanting new ones must destroy the old
    // first.
    if (!registered || !fixtures.empty() || !IsActiveAndEnabled()) return;
    // Made on the first build that needs it and kept through disabling, until OnDestroy or until
    // Reattach finds a real body.
    if (!attached && !ownBody) {
        Transform& t = GetTransform();
        Vector3 p = t.GetPosition();
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position.Set(p.x, p.y);
        bd.angle = AngleAboutZ(t);
        ownBody = world->GetB2World().CreateBody(&bd);
    }
    b2Body* target = TargetBody();
    if (!target) return;
    placement = ComputePlacement();
    FixtureBuilder2D builder(*this, *target);
    BuildShapes(builder);
    world->NoteFiltered(*this);
    if (attached) attached->MassChanged();
}

void Collider2D::DestroyFixtures() {
    if (fixtures.empty()) return;
    b2Body* target = TargetBody();
    // Box2D requires a fixture to be destroyed by the body that owns it, so this must run before
    // attached or ownBody changes.
    for (b2Fixture* f : fixtures) target->DestroyFixture(f);
    fixtures.clear();
    if (attached) attached->MassChanged();
}

void Collider2D::Rebuild() {
    // Before OnCreate there is nothing to replace; the new settings are picked up by the first
    // build.
    if (!registered) return;
    DestroyFixtures();
    BuildFixtures();
    FlushWorldEvents();
}

void Collider2D::Reattach() {
    RigidBody2D* target = FindBody();
    // The order matters: fixtures leave the old body before attached is switched. The own body is
    // dropped only once a real one takes over; if none was found, BuildFixtures uses or makes it.
    DestroyFixtures();
    if (attached) attached->DetachCollider(*this);
    attached = target;
    if (attached) {
        attached->AttachCollider(*this);
        if (ownBody) {
            world->GetB2World().DestroyBody(ownBody);
            ownBody = nullptr;
        }
    }
    BuildFixtures();
    FlushWorldEvents();
}

void Collider2D::BodyGone() {
    // If the Box2D body has already gone, its fixtures went with it and the pointers are only
    // forgotten. Nothing is rebuilt here, and the body is not told through DetachCollider.
    if (attached && attached->GetB2Body()) {
        for (b2Fixture* f : fixtures) attached->GetB2Body()->DestroyFixture(f);
    }
    fixtures.clear();
    attached = nullptr;
}

bool Collider2D::ReshapeCircle(Vector2 localCenter, float localRadius) {
    // False leaves everything untouched and tells the caller to rebuild.
    if (fixtures.size() != 1 || fixtures[0]->GetType() != b2Shape::e_circle) return false;
    auto* circle = static_cast<b2CircleShape*>(fixtures[0]->GetShape());
    Vector2 scaled{localCenter.x * placement.scale.x, localCenter.y * placement.scale.y};
    Vector2 center = placement.position + Rotate(scaled, placement.angle);
    circle->m_p = ToB2(center);
    // A circle cannot become an ellipse, so the larger scale counts, without its sign: radius 0.5
    // at scale (2, -3) gives 1.5.
    circle->m_radius = localRadius * std::max(std::fabs(placement.scale.x), std::fabs(placement.scale.y));
    if (attached && attached->GetB2Body()) {
        b2Body* b = attached->GetB2Body();
        // Writing into the shape directly bypasses Box2D, so mass is recomputed and the body woken
        // by hand; a sleeping body would not react to its new size.
        b->ResetMassData();
        b->SetAwake(true);
        attached->MassChanged();
    }
    return true;
}

void Collider2D::Refilter() {
    // Box2D only flags the existing contacts here; they are filtered again in the next step.
    for (b2Fixture* f : fixtures) f->Refilter();
    world->NoteFiltered(*this);
}

void Collider2D::FlushWorldEvents() {
    // The world is unknown until OnCreate.
    if (world) world->FlushEvents();
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    for (b2Fixture* f : fixtures) {
        for (b2ContactEdge* edge = f->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Fixture* o = OtherFixture(edge->contact, f);
            // A contact exists as soon as bounding boxes overlap, so IsTouching is needed to
            // confirm that the shapes meet.
            if (o && edge->contact->IsTouching() && ColliderOf(o) == &other) return true;
        }
    }
    return false;
}

bool Collider2D::IsTouchingLayers(unsigned layerMask) const {
    for (b2Fixture* f : fixtures) {
        for (b2ContactEdge* edge = f->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Fixture* o = OtherFixture(edge->contact, f);
            // Triggers on the other side are skipped, but this collider may itself be a trigger.
            if (!o || !edge->contact->IsTouching() || o->IsSensor()) continue;
            const Collider2D* c = ColliderOf(o);
            if (c && (Layers::Mask(c->GetObject().GetLayer()) & layerMask)) return true;
        }
    }
    return false;
}

int Collider2D::GetContacts(std::vector<Collider2D*>& out, bool includeTriggers) const {
    // Starting at the current end means entries already in the list neither block nor are checked
    // for duplicates.
    return AppendContacts(out, includeTriggers, out.size());
}

int Collider2D::AppendContacts(std::vector<Collider2D*>& out, bool includeTriggers, std::size_t from) const {
    int added = 0;
    for (b2Fixture* f : fixtures) {
        for (b2ContactEdge* edge = f->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Fixture* o = OtherFixture(edge->contact, f);
            if (!o || !edge->contact->IsTouching()) continue;
            // Without triggers, a collider that is itself a trigger reports nothing.
            if (!includeTriggers && (o->IsSensor() || f->IsSensor())) continue;
            Collider2D* c = ColliderOf(o);
            // Several fixtures or contacts can lead to the same collider; searching from `from`
            // onwards lists it once per query.
            if (!c || std::find(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), c) != out.end()) continue;
            out.push_back(c);
            ++added;
        }
    }
    return added;
}

}  // namespace Platform
