#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/ChainCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/physics/WheelJoint2D.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PhysicsTest {

/// Writes down every contact and trigger hook its object receives, as "enter:other" lines.
class ContactRecorder : public Platform::Component {
public:
    std::vector<std::string> lines;
    std::vector<Platform::Collision2D> collisions;
    int collisionEnters = 0;
    int collisionExits = 0;
    int triggerEnters = 0;
    int triggerExits = 0;
    int triggerEnters3D = 0;
    int triggerExits3D = 0;

protected:
    void OnCollisionEnter2D(const Platform::Collision2D& c) override;
    void OnCollisionExit2D(const Platform::Collision2D& c) override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnTriggerExit2D(Platform::Collider2D& other) override;
    void OnTriggerEnter(Platform::Collider3D& other) override;
    void OnTriggerExit(Platform::Collider3D& other) override;
};

/// A wheel on a fixed-rotation chassis, the way the game's characters are built: the chassis is a child
/// of the wheel object so that placing the wheel places the whole rig.
struct WheelRig {
    Platform::SceneObject* wheel = nullptr;
    Platform::SceneObject* chassis = nullptr;
    Platform::RigidBody2D* wheelBody = nullptr;
    Platform::RigidBody2D* chassisBody = nullptr;
    Platform::CircleCollider2D* circle = nullptr;
    Platform::WheelJoint2D* joint = nullptr;
};

/// A scene with both physics systems and a fixed clock.
class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene();

    /// A flat or shaped road chain as one object on the Road layer, points in world units.
    Platform::ChainCollider2D& AddChain(const std::string& name, std::vector<Platform::Vector2> points);
    /// A wheel of `radius` with its chassis, centre at (x, y, z).
    WheelRig AddWheel(const std::string& name, Platform::Vector3 at, float radius);
    /// A dynamic ball.
    Platform::RigidBody2D& AddBall(const std::string& name, Platform::Vector3 at, float radius);
    /// Runs `steps` physics steps (one per 0.02 s frame).
    void Step(int steps = 1);

    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    Platform::PhysicsWorld2D& world;
    Platform::TriggerSystem3D& triggers;
};

/// Collects engine error lines while alive.
class ErrorCapture {
public:
    ErrorCapture();
    ~ErrorCapture();
    std::vector<std::string> errors;
};

}  // namespace PhysicsTest
