#pragma once

#include "game/camera/CameraState.h"

#include "platform/engine/Scene.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/Ease.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
class Camera;
class RenderSettings;
class RigidBody2D;
class SceneObject;
}  // namespace Platform

namespace Velomire {
class MainCamera;
}

namespace CameraTesting {

/// The physics step, seconds; the tests run one step per frame so frames count steps.
inline constexpr float kStep = 0.02f;

/// A framing written in one line.
Velomire::CameraState State(Platform::Vector3 position, Platform::Vector3 rotation, float fov, float duration = 1.0f,
                            Platform::Ease ease = Platform::Ease::Linear);

/// The framing part way from `a` to `b` at eased progress `t` (each value interpolated on its own).
Velomire::CameraState Between(const Velomire::CameraState& a, const Velomire::CameraState& b, float t);

/// The camera's local pose and field of view now, as a framing.
Velomire::CameraState PoseOf(const Platform::Camera& camera);

/// Expects the camera's local pose and field of view to be `state`'s (angles compared the short
/// way round).
void ExpectPose(const Platform::Camera& camera, const Velomire::CameraState& state, const std::string& where,
                float tolerance = 1e-3f);

/// A scene with the systems the camera code meets in the game (tweens, 2D physics, 3D triggers,
/// render settings), made the active scene, with every class-level state the camera touches
/// reset on the way in and out and the error lines logged meanwhile collected.
class CameraScene : public ::testing::Test {
protected:
    /// The camera part of the game scene: a follow object with the camera below it.
    struct CameraRig {
        Platform::SceneObject* follow = nullptr;
        Platform::SceneObject* object = nullptr;
        Platform::Camera* camera = nullptr;
        Velomire::MainCamera* main = nullptr;
    };

    CameraScene();
    ~CameraScene() override;

    /// A camera with MainCamera under a follow object at the origin, configured before creation.
    CameraRig AddCamera(const Velomire::CameraState& start, const Velomire::CameraState& game);
    /// A dynamic body without gravity: a 0.5 m ball at `position` moving at `velocity` m/s.
    Platform::RigidBody2D& AddBall(const std::string& name, Platform::Vector3 position, Platform::Vector3 velocity,
                                   int layer = 0);
    /// A 2D trigger box spanning x from `from` to `to` and y from −10 to 10.
    Platform::SceneObject& AddTriggerBox(const std::string& name, float from, float to);
    /// Runs physics steps, one per frame.
    void Step(int steps = 1);

    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
    Platform::RenderSettings* render = nullptr;
    std::vector<std::string> errors;
};

}  // namespace CameraTesting
