/*
 * This is the shared ground for the camera tests: a scene with tweening, gravity-free 2D physics,
 * triggers and render settings, plus helpers that fill it and compare camera poses. The
 * constructor resets class-level state before anything is added and collects logged errors for
 * tests to inspect. Tests then add a camera, balls or trigger boxes and advance time in fixed
 * steps.
 */
#include "CameraTestScene.h"

#include "game/camera/MainCamera.h"
#include "game/flow/ClassState.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/tween/TweenSystem.h"

namespace CameraTesting {

using Platform::Vector3;

Velomire::CameraState State(Vector3 position, Vector3 rotation, float fov, float duration, Platform::Ease ease) {
    Velomire::CameraState state;
    state.localPosition = position;
    state.localRotation = rotation;
    state.fov = fov;
    state.duration = duration;
    state.ease = ease;
    return state;
}

// Gives the pose part of the way from one state to another; duration and ease are not blended and
// take the defaults of State. Angles are blended as plain numbers, not the short way round:
// halfway from 350 to 10 is 180. The field of view may overshoot, so 45 to 55 at 1.2 gives 57.
Velomire::CameraState Between(const Velomire::CameraState& a, const Velomire::CameraState& b, float t) {
    return State(Vector3::Lerp(a.localPosition, b.localPosition, t), Vector3::Lerp(a.localRotation, b.localRotation, t),
                 Platform::Mathf::LerpUnclamped(a.fov, b.fov, t));
}

Velomire::CameraState PoseOf(const Platform::Camera& camera) {
    return State(camera.GetTransform().GetLocalPosition(), camera.GetTransform().GetLocalEulerAngles(),
                 camera.GetFieldOfView());
}

// Compares the pose relative to the camera's parent, so moving the follow object does not affect
// it. Angles are allowed ten times the tolerance of positions and field of view.
void ExpectPose(const Platform::Camera& camera, const Velomire::CameraState& state, const std::string& where,
                float tolerance) {
    const Vector3 p = camera.GetTransform().GetLocalPosition();
    EXPECT_NEAR(p.x, state.localPosition.x, tolerance) << where;
    EXPECT_NEAR(p.y, state.localPosition.y, tolerance) << where;
    EXPECT_NEAR(p.z, state.localPosition.z, tolerance) << where;
    const Vector3 r = camera.GetTransform().GetLocalEulerAngles();
    // Wrapping the difference makes equal directions compare equal: an angle read back as 359.99
    // against an expected 0 is off by 0.01, not by almost a full turn.
    EXPECT_NEAR(Platform::Mathf::WrapAngle(r.x - state.localRotation.x), 0.0f, 10 * tolerance) << where;
    EXPECT_NEAR(Platform::Mathf::WrapAngle(r.y - state.localRotation.y), 0.0f, 10 * tolerance) << where;
    EXPECT_NEAR(Platform::Mathf::WrapAngle(r.z - state.localRotation.z), 0.0f, 10 * tolerance) << where;
    EXPECT_NEAR(camera.GetFieldOfView(), state.fov, tolerance) << where;
}

CameraScene::CameraScene() {
    Velomire::ResetClassState();
    scene.AddSystem<Platform::TweenSystem>();
    scene.AddSystem<Platform::PhysicsWorld2D>().SetGravity({0.0f, 0.0f});
    scene.AddSystem<Platform::TriggerSystem3D>();
    render = &scene.AddSystem<Platform::RenderSettings>();
    Platform::Application::SetActiveScene(&scene);
    // Only errors are kept. Lines of other levels are dropped, so a test can require an empty list
    // even when warnings were logged.
    Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Error) errors.emplace_back(line);
    });
}

// The bus is cleared first, so nothing reaches components while the scene takes them apart.
CameraScene::~CameraScene() { Velomire::ResetClassState(); }

// The parent is inactive until both framings are set, so the main camera wakes with its states in
// place. The parent carries no follow component and stays wherever a test puts it. The returned
// pointers are good only while the scene keeps the objects.
CameraScene::CameraRig CameraScene::AddCamera(const Velomire::CameraState& start, const Velomire::CameraState& game) {
    CameraRig rig;
    rig.follow = &scene.CreateObject("CameraFollow");
    rig.follow->SetActive(false);
    rig.object = &scene.CreateObject("Main Camera", rig.follow);
    rig.camera = &rig.object->AddComponent<Platform::Camera>();
    rig.main = &rig.object->AddComponent<Velomire::MainCamera>();
    rig.main->stateStart = start;
    rig.main->stateGame = game;
    rig.follow->SetActive(true);
    return rig;
}

// Adds a moving circle of radius 0.5 that gravity does not pull on. The layer and position are set
// before the body is added, and the z part of the velocity is ignored because the physics is
// two-dimensional.
Platform::RigidBody2D& CameraScene::AddBall(const std::string& name, Vector3 position, Vector3 velocity, int layer) {
    Platform::SceneObject& object = scene.CreateObject(name);
    object.SetLayer(layer);
    object.GetTransform().SetPosition(position);
    Platform::RigidBody2D::Def def;
    def.gravityScale = 0.0f;
    auto& body = object.AddComponent<Platform::RigidBody2D>(def);
    Platform::CircleCollider2D::Def circle;
    circle.radius = 0.5f;
    object.AddComponent<Platform::CircleCollider2D>(circle);
    body.SetLinearVelocity({velocity.x, velocity.y});
    return body;
}

// Spans the given range on x, so from must be less than to. For example, 4 to 10 gives a centre of
// 7 and a width of 6. The box reaches from -10 to 10 on y, and as a trigger it lets balls pass
// through.
Platform::SceneObject& CameraScene::AddTriggerBox(const std::string& name, float from, float to) {
    Platform::SceneObject& object = scene.CreateObject(name);
    object.GetTransform().SetPosition({(from + to) * 0.5f, 0.0f, 0.0f});
    Platform::BoxCollider2D::Def def;
    def.collider.isTrigger = true;
    def.size = {to - from, 20.0f};
    object.AddComponent<Platform::BoxCollider2D>(def);
    return object;
}

// Each frame lasts exactly one physics step, so the number of frames is also the number of steps.
void CameraScene::Step(int steps) { runner.RunFrames(steps, kStep); }

}  // namespace CameraTesting
