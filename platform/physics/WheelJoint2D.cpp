/*
 * Keeps one Box2D wheel joint matched to a component's settings while the component is switched on
 * and off and the bodies it needs come and go. The settings live in `def` and outlast the joint:
 * setters store a value there and pass it on only if a joint exists, and CreateIfReady builds each
 * new joint from them. CreateIfReady can be called repeatedly, since it simply returns until
 * everything it needs is present. OnCreate must run before OnEnable, because no joint is made
 * without `world`.
 */
#include "platform/physics/WheelJoint2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"

#include <cmath>
#include <string>

namespace Platform {

WheelJoint2D::WheelJoint2D() : WheelJoint2D(Def{}) {}

WheelJoint2D::WheelJoint2D(const Def& d) : def(d) {
    // A field the joint cannot use keeps the value a plain Def has, so the joint is the one it
    // would have been without that field.
    const Def plain;
    // The comparison is negated so that NaN, which fails it, is refused along with negative
    // values; infinity passes it and needs the second test.
    if (!(def.frequency >= 0.0f) || !std::isfinite(def.frequency)) {
        Refuse("WheelJoint2D", "the suspension frequency must be 0 (rigid) or more Hz, got " +
                                   std::to_string(def.frequency) + "; it stays " + std::to_string(plain.frequency) +
                                   ".");
        def.frequency = plain.frequency;
    }
    if (!(def.maxMotorTorque >= 0.0f)) {
        Refuse("WheelJoint2D", "the maximum motor torque must be 0 or more, got " + std::to_string(def.maxMotorTorque) +
                                   "; it stays " + std::to_string(plain.maxMotorTorque) + ".");
        def.maxMotorTorque = plain.maxMotorTorque;
    }
    // CreateIfReady normalizes the axis, so a zero one has no direction to give. An axis such as
    // (1e20, 0) is refused too: its squared length overflows to infinity.
    if (!(def.axis.LengthSquared() > 0.0f) || !std::isfinite(def.axis.LengthSquared())) {
        Refuse("WheelJoint2D", "the suspension axis must have a length, got (" + std::to_string(def.axis.x) + ", " +
                                   std::to_string(def.axis.y) + "); it stays up (0, 1).");
        def.axis = plain.axis;
    }
}

WheelJoint2D::~WheelJoint2D() = default;

void WheelJoint2D::OnCreate() {
    world = &GetScene().GetSystem<PhysicsWorld2D>();
    world->RegisterJoint(*this);
}

void WheelJoint2D::OnEnable() { CreateIfReady(); }

void WheelJoint2D::OnDisable() { DestroyJoint(); }

void WheelJoint2D::OnDestroy() {
    // The joint goes first because DestroyJoint works through `world`, which is cleared below.
    DestroyJoint();
    if (world) world->UnregisterJoint(*this);
    world = nullptr;
}

void WheelJoint2D::CreateIfReady() {
    // A null connectedBody means the world's fixed point further down, so connectedGone is what
    // tells a lost chassis from a wheel meant to hang on the world.
    if (joint || !world || connectedGone || !IsActiveAndEnabled()) return;
    ownBody = GetObject().GetComponent<RigidBody2D>();
    if (!ownBody || !ownBody->GetB2Body()) {
        // A RigidBody2D whose Box2D body is not made yet is an ordinary wait and stays silent. A
        // missing component is reported, but once, as this may run many times while waiting.
        if (!ownBody && !reportedMissingBody) {
            Refuse("WheelJoint2D on '" + GetObject().GetName() + "'",
                   "it needs a RigidBody2D on the same object (the wheel); the joint waits for one.");
            reportedMissingBody = true;
        }
        return;
    }
    b2Body* wheel = ownBody->GetB2Body();
    b2Body* chassis = def.connectedBody ? def.connectedBody->GetB2Body() : &world->GetGroundBody();
    // A null chassis here is a connected body without its Box2D body yet, so a later call tries
    // again.
    if (!chassis || chassis == wheel) {
        if (chassis == wheel && !reportedMissingBody) {
            Refuse("WheelJoint2D on '" + GetObject().GetName() + "'",
                   "it is connected to its own body; no joint is made.");
            reportedMissingBody = true;
        }
        return;
    }
    b2WheelJointDef jd;
    // The order of the bodies matters: the chassis is body A, which carries the axis, and the
    // wheel is body B, so speed and translation read as the wheel relative to the chassis.
    jd.Initialize(chassis, wheel, wheel->GetWorldPoint(ToB2(def.anchor)), ToB2(def.axis.Normalized()));
    jd.collideConnected = def.collideConnected;
    jd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint = static_cast<b2WheelJoint*>(world->GetB2World().CreateJoint(&jd));
    // Spring and motor values are not put in `jd`, so a new joint has them only after these two
    // calls.
    ApplySuspension();
    ApplyMotor();
}

void WheelJoint2D::DestroyJoint() {
    if (!joint) return;
    world->GetB2World().DestroyJoint(joint);
    joint = nullptr;
}

// Must be called while the Box2D body still exists: destroying a b2Body also destroys the joints
// attached to it, which would leave `joint` dangling. A lost chassis bars new joints until
// SetConnectedBody is called; a lost wheel body is looked up again by CreateIfReady.
void WheelJoint2D::BodyGoingAway(const RigidBody2D& body) {
    if (!Uses(body)) return;
    DestroyJoint();
    if (def.connectedBody == &body) {
        def.connectedBody = nullptr;
        connectedGone = true;
    }
    if (ownBody == &body) ownBody = nullptr;
}

bool WheelJoint2D::Uses(const RigidBody2D& body) const { return &body == ownBody || &body == def.connectedBody; }

void WheelJoint2D::SetConnectedBody(RigidBody2D* body) {
    // After the chassis is lost the stored pointer is already null, so connectedGone lets a call
    // with nullptr through as a real request to hang on the world.
    if (body == def.connectedBody && !connectedGone) return;
    DestroyJoint();
    def.connectedBody = body;
    connectedGone = false;
    CreateIfReady();
}

void WheelJoint2D::ApplySuspension() {
    if (!joint) return;
    if (def.frequency > 0.0f) {
        float stiffness = 0.0f;
        float damping = 0.0f;
        // Stiffness depends on the masses of both bodies, so this must be run again when a mass
        // changes. With an effective mass of 2, 4 Hz and ratio 0.7 give a stiffness of about 1263
        // and a damping of about 70.
        b2LinearStiffness(stiffness, damping, def.frequency, def.dampingRatio, joint->GetBodyA(), joint->GetBodyB());
        joint->SetStiffness(stiffness);
        joint->SetDamping(damping);
        joint->EnableLimit(false);
    } else {
        joint->SetStiffness(0.0f);
        joint->SetDamping(0.0f);
        // Without a spring the wheel would slide freely along the axis; limits of 0 and 0 pin it
        // in place. The sprung branch switches the limit off again.
        joint->SetLimits(0.0f, 0.0f);
        joint->EnableLimit(true);
    }
}

void WheelJoint2D::ApplyMotor() {
    if (!joint) return;
    joint->SetMotorSpeed(-def.motorSpeed);
    joint->SetMaxMotorTorque(def.maxMotorTorque);
    joint->EnableMotor(def.useMotor);
}

void WheelJoint2D::SetSuspension(float frequency, float dampingRatio) {
    // Both values are taken or neither: a bad damping ratio leaves the frequency as it was too.
    if (!(frequency >= 0.0f) || !std::isfinite(frequency) || !std::isfinite(dampingRatio)) {
        Refuse("WheelJoint2D on '" + GetObject().GetName() + "'",
               "the suspension needs a frequency of 0 (rigid) or more Hz and a finite damping ratio, got " +
                   std::to_string(frequency) + " and " + std::to_string(dampingRatio) + "; it stays " +
                   std::to_string(def.frequency) + " and " + std::to_string(def.dampingRatio) + ".");
        return;
    }
    def.frequency = frequency;
    def.dampingRatio = dampingRatio;
    ApplySuspension();
}

void WheelJoint2D::SetMotorSpeed(float radiansPerSecond) {
    def.motorSpeed = radiansPerSecond;
    if (joint) joint->SetMotorSpeed(-radiansPerSecond);
}

void WheelJoint2D::SetMaxMotorTorque(float torque) {
    if (!(torque >= 0.0f)) {
        Refuse("WheelJoint2D on '" + GetObject().GetName() + "'", "the maximum motor torque must be 0 or more, got " +
                                                                      std::to_string(torque) + "; it stays " +
                                                                      std::to_string(def.maxMotorTorque) + ".");
        return;
    }
    def.maxMotorTorque = torque;
    if (joint) joint->SetMaxMotorTorque(torque);
}

void WheelJoint2D::SetUseMotor(bool use) {
    def.useMotor = use;
    if (joint) joint->EnableMotor(use);
}

float WheelJoint2D::GetMotorTorque() const {
    if (!joint || !world) return 0.0f;
    float step = GetScene().GetTime().fixedDeltaTime;
    // Box2D wants the inverse step to turn the motor's impulse into torque: at 0.02 s, an impulse
    // of -0.4 times 50 is -20, returned as 20 forward.
    return step > 0.0f ? -joint->GetMotorTorque(1.0f / step) : 0.0f;
}

float WheelJoint2D::GetJointSpeed() const { return joint ? -joint->GetJointAngularSpeed() : 0.0f; }

float WheelJoint2D::GetJointTranslation() const { return joint ? joint->GetJointTranslation() : 0.0f; }

Vector2 WheelJoint2D::GetWorldAnchor() const {
    // Falls back from the joint to the body and then to the transform, so there is an answer even
    // before physics has made anything.
    if (joint) return FromB2(joint->GetAnchorB());
    if (ownBody && ownBody->GetB2Body()) return FromB2(ownBody->GetB2Body()->GetWorldPoint(ToB2(def.anchor)));
    return GetTransform().TransformPoint(Vector3(def.anchor)).XY();
}

Vector2 WheelJoint2D::GetConnectedWorldAnchor() const { return joint ? FromB2(joint->GetAnchorA()) : GetWorldAnchor(); }

}  // namespace Platform
