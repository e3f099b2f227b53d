/*
 * Builds and tears down the scene the vehicle tests share, and supplies the helpers that add
 * wheels and roads and advance time. Construction resets class-level state, adds the systems,
 * makes the scene active and starts collecting error lines, so a wheel can be built right away.
 * Teardown clears the events before the scene goes and resets the class-level state after it.
 */
#include "VehicleTestScene.h"

#include "game/flow/ClassState.h"
#include "game/levels/RoadCollider.h"

#include "framework/events/Events.h"

#include "platform/engine/Application.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/render/AnimatorSystem.h"
#include "platform/tween/TweenSystem.h"

namespace VehicleTest {

using Velomire::WheelRigBuilder;

StaticsReset::StaticsReset() { Velomire::ResetClassState(); }

// The fixture declares its StaticsReset before the runner, so it is destroyed later and this reset
// comes after the scene is gone.
StaticsReset::~StaticsReset() { Velomire::ResetClassState(); }

// The count starts at 0 and advances even while no script is set, so a script assigned late begins
// at a higher step.
void StepScript::OnFixedUpdate() {
    if (script) script(step);
    ++step;
}

EventCounter::EventCounter(Quarnix::Event<>& e) : event(e) {
    event += Quarnix::Callback<>::Bind<&EventCounter::OnRaised>(this);
}

// Must bind the same method and object as the constructor, or the event would keep calling a
// counter that no longer exists.
EventCounter::~EventCounter() { event -= Quarnix::Callback<>::Bind<&EventCounter::OnRaised>(this); }

namespace {

// Called from the initialiser list, because the world member is a reference and has to be bound
// there.
Platform::PhysicsWorld2D& AddSystems(Platform::Scene& scene) {
    scene.AddSystem<Platform::TweenSystem>();
    auto& world = scene.AddSystem<Platform::PhysicsWorld2D>();
    scene.AddSystem<Platform::TriggerSystem3D>();
    scene.AddSystem<Platform::AnimatorSystem>();
    return world;
}

}  // namespace

VehicleScene::VehicleScene() : world(AddSystems(scene)) {
    Platform::Application::SetActiveScene(&scene);
    // The sink captures this fixture, which is why the destructor replaces it before the error
    // list is destroyed.
    Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Error) errors.emplace_back(line);
    });
}

VehicleScene::~VehicleScene() {
    // Nothing may reach the components while the scene takes them apart.
    Quarnix::Events::ClearAllForTests();
    Platform::Log::SetSink({});
}

WheelRigBuilder::Values VehicleScene::WheelValues(WheelRigBuilder::Role role) {
    WheelRigBuilder::Values v;
    v.role = role;
    v.startState = {40.0f, 60.0f, 0.6f, 0.1f, 0.35f, 0.3f, 0.25f, 0.1f};
    v.endState = {20.0f, 300.0f, 1.0f, 0.0f, 1.0f, 0.9f, 0.8f, 0.2f};
    v.scaleLerp = 0.002f;
    v.speedDecreaseLerp = 2.0f;
    v.speedMutliplier = 1.0f;
    return v;
}

WheelRigBuilder::Rig VehicleScene::AddWheel(WheelRigBuilder::Role role) { return AddWheel(WheelValues(role)); }

WheelRigBuilder::Rig VehicleScene::AddWheel(const WheelRigBuilder::Values& values) {
    WheelRigBuilder::Rig rig = WheelRigBuilder::Build(scene, values);
    // An ASSERT cannot be used in a function that returns a value, so after a failed build the
    // caller still receives a rig with a null root.
    EXPECT_NE(rig.root, nullptr) << "the test wheel could not be built";
    return rig;
}

Platform::BoxCollider2D& VehicleScene::AddRoad(float x0, float x1, bool markedAsRoad, const std::string& name) {
    Platform::SceneObject& road = scene.CreateObject(name);
    road.SetLayer(Platform::Layers::Road);
    Platform::BoxCollider2D::Def box;
    // The object stays at the origin and the collider's offset carries the position. The box is 2
    // high with its centre 1 below kRoadTop, which puts its upper edge at kRoadTop; x from -10 to
    // 300 gives width 310 and centre 145.
    box.size = {x1 - x0, 2.0f};
    box.collider.offset = {(x0 + x1) * 0.5f, kRoadTop - 1.0f};
    auto& collider = road.AddComponent<Platform::BoxCollider2D>(box);
    if (markedAsRoad) road.AddComponent<Velomire::RoadCollider>();
    return collider;
}

StepScript& VehicleScene::AddStepScript(std::function<void(int)> script) {
    auto& s = scene.CreateObject("StepScript").AddComponent<StepScript>();
    s.script = std::move(script);
    return s;
}

void VehicleScene::Step(int steps) { runner.RunFrames(steps, kStep); }

void VehicleScene::Place(const WheelRigBuilder::Rig& rig, Platform::Vector3 position) {
    rig.root->GetTransform().SetPosition(position);
    // Wheel and chassis are separate bodies, so both are stopped; otherwise the one still moving
    // would drag the other along through the joint.
    for (Platform::RigidBody2D* body : {rig.body, rig.chassisBody}) {
        body->SetLinearVelocity({0.0f, 0.0f});
        body->SetAngularVelocity(0.0f);
    }
}

}  // namespace VehicleTest
