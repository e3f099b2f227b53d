#pragma once

#include "game/vehicles/WheelRigBuilder.h"

#include "framework/events/Event.h"

#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector3.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class BoxCollider2D;
class PhysicsWorld2D;
}  // namespace Platform

namespace VehicleTest {

/// Top of every test road, world units. A wheel at scale 1 (radius 1) reset to (0, 0, 0) rests on it.
inline constexpr float kRoadTop = -1.0f;
/// One physics step per frame, so a test counts steps by frames.
inline constexpr float kStep = 0.02f;

/// Every class-level state the vehicles touch back to launch values; twice per test, on the way
/// in and once the scene is gone.
struct StaticsReset {
    StaticsReset();
    ~StaticsReset();
};

/// Runs a script in its physics-step hook. Added after the wheels, it runs after their hooks and
/// before Box2D steps, so a test can change the world in the middle of a step.
class StepScript : public Platform::Component {
public:
    std::function<void(int step)> script;

protected:
    void OnFixedUpdate() override;

private:
    int step = 0;
};

/// Counts the raises of a payload-free event while alive.
class EventCounter {
public:
    explicit EventCounter(Quarnix::Event<>& event);
    ~EventCounter();
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;
    int count = 0;

private:
    void OnRaised() { ++count; }
    Quarnix::Event<>& event;
};

/// A scene with the systems the wheels need (tweens, 2D physics, 3D triggers, IK), made the
/// active scene, on a clock of one physics step per frame.
class VehicleScene : public ::testing::Test {
public:
    /// The wheel values the tests use: radius 0.35 (scale 0) to 1 (scale 1), motor 40 to 20 rad/s,
    /// torque 60 to 300, friction 0.6 to 1, bounciness 0.1 to 0.
    static Velomire::WheelRigBuilder::Values WheelValues(Velomire::WheelRigBuilder::Role role);

protected:
    VehicleScene();
    ~VehicleScene() override;

    /// Builds a wheel from WheelValues (or the given values).
    Velomire::WheelRigBuilder::Rig AddWheel(Velomire::WheelRigBuilder::Role role);
    Velomire::WheelRigBuilder::Rig AddWheel(const Velomire::WheelRigBuilder::Values& values);
    /// A flat static road marked with RoadCollider, top at kRoadTop, from x0 to x1.
    Platform::BoxCollider2D& AddRoad(float x0, float x1, bool markedAsRoad = true, const std::string& name = "Road");
    /// A component on its own new object, configured before it is created (as the editor would).
    template <typename T>
    T& AddConfigured(const std::string& name, const std::function<void(T&)>& configure) {
        Platform::SceneObject& object = scene.CreateObject(name);
        object.SetActive(false);
        T& component = object.AddComponent<T>();
        configure(component);
        object.SetActive(true);
        return component;
    }
    /// Adds a StepScript after everything built so far.
    StepScript& AddStepScript(std::function<void(int)> script);
    /// Runs physics steps, one per frame.
    void Step(int steps = 1);
    /// Places a wheel (teleporting its whole rig) and stops it.
    static void Place(const Velomire::WheelRigBuilder::Rig& rig, Platform::Vector3 position);
    /// Error lines logged since the test began.
    const std::vector<std::string>& Errors() const { return errors; }

    StaticsReset statics;
    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    Platform::PhysicsWorld2D& world;

private:
    std::vector<std::string> errors;
};

}  // namespace VehicleTest
