/*
 * Builds the objects the physics tests share and records what the engine reports about them. The
 * scene helpers create an object, place it, and then add its body and colliders; Step then
 * advances the clock that moves them. Contacts are written down by a recorder component, and
 * engine errors by a capture object that takes over the log's sink for as long as it lives.
 */
#include "PhysicsTestScene.h"

#include "platform/engine/Log.h"

namespace PhysicsTest {

using namespace Platform;

// Stores both a copy of the collision, for tests that inspect points and normals later, and a line
// of text. The line holds the other object's name as a string, so it stays readable after that
// object is destroyed.
void ContactRecorder::OnCollisionEnter2D(const Collision2D& c) {
    ++collisionEnters;
    collisions.push_back(c);
    lines.push_back("enter:" + c.otherObject->GetName());
}

void ContactRecorder::OnCollisionExit2D(const Collision2D& c) {
    ++collisionExits;
    lines.push_back("exit:" + c.otherObject->GetName());
}

void ContactRecorder::OnTriggerEnter2D(Collider2D& other) {
    ++triggerEnters;
    lines.push_back("trigger-enter:" + other.GetObject().GetName());
}

void ContactRecorder::OnTriggerExit2D(Collider2D& other) {
    ++triggerExits;
    lines.push_back("trigger-exit:" + other.GetObject().GetName());
}

void ContactRecorder::OnTriggerEnter(Collider3D& other) {
    ++triggerEnters3D;
    lines.push_back("enter3d:" + other.GetObject().GetName());
}

void ContactRecorder::OnTriggerExit(Collider3D& other) {
    ++triggerExits3D;
    lines.push_back("exit3d:" + other.GetObject().GetName());
}

// Relies on the declaration order in the class: runner, then scene, then these two references.
// Moving world or triggers above scene would use scene before it is bound.
PhysicsScene::PhysicsScene() : world(scene.AddSystem<PhysicsWorld2D>()), triggers(scene.AddSystem<TriggerSystem3D>()) {}

ChainCollider2D& PhysicsScene::AddChain(const std::string& name, std::vector<Vector2> points) {
    SceneObject& o = scene.CreateObject(name);
    // The layer is set before the collider exists, so the chain is on Road from the start.
    o.SetLayer(Layers::Road);
    ChainCollider2D::Def def;
    def.points = std::move(points);
    return o.AddComponent<ChainCollider2D>(def);
}

// The order matters: the wheel is placed before its child is created, and both bodies exist before
// the joint that connects them. The torque limit is set here, while the tests turn the motor on
// and choose its speed.
WheelRig PhysicsScene::AddWheel(const std::string& name, Vector3 at, float radius) {
    WheelRig rig;
    rig.wheel = &scene.CreateObject(name);
    rig.wheel->GetTransform().SetPosition(at);
    rig.wheelBody = &rig.wheel->AddComponent<RigidBody2D>();
    CircleCollider2D::Def circle;
    circle.radius = radius;
    rig.circle = &rig.wheel->AddComponent<CircleCollider2D>(circle);

    rig.chassis = &scene.CreateObject(name + " chassis", rig.wheel);
    RigidBody2D::Def chassisDef;
    chassisDef.fixedRotation = true;
    // The chassis has no collider to derive a mass from, so it is given one.
    chassisDef.mass = 1.0f;
    rig.chassisBody = &rig.chassis->AddComponent<RigidBody2D>(chassisDef);

    WheelJoint2D::Def joint;
    joint.connectedBody = rig.chassisBody;
    joint.frequency = 8.0f;
    joint.maxMotorTorque = 200.0f;
    rig.joint = &rig.wheel->AddComponent<WheelJoint2D>(joint);
    return rig;
}

RigidBody2D& PhysicsScene::AddBall(const std::string& name, Vector3 at, float radius) {
    SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(at);
    RigidBody2D& body = o.AddComponent<RigidBody2D>();
    CircleCollider2D::Def circle;
    circle.radius = radius;
    o.AddComponent<CircleCollider2D>(circle);
    return body;
}

void PhysicsScene::Step(int steps) { runner.RunFrames(steps, scene.GetTime().fixedDeltaTime); }

ErrorCapture::ErrorCapture() {
    // The sink holds a pointer to this object, so a capture must stay where it was built. Each
    // line is copied into a string because a string_view does not own its text.
    Log::SetSink([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
}

// Puts in an empty sink and not the previous one, so captures cannot be nested.
ErrorCapture::~ErrorCapture() { Log::SetSink({}); }

}  // namespace PhysicsTest
