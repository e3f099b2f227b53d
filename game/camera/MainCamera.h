#pragma once

#include "game/camera/CameraState.h"

#include "framework/core/Base.h"

namespace Platform {
class Camera;
}

namespace Velomire {

/// Sits on the game camera and owns its framing: the start framing on every reset (instantly),
/// the race framing when the countdown starts, a track trigger's framing when a body enters it and
/// the finish framing when the player's wheel reaches the finish, which holds until the next reset
/// (all tweened on the physics-step clock). The newest change always wins: it kills the tween
/// under way and starts from wherever the camera is. It also publishes the camera for mapping
/// world points onto the screen and sets the application's target frame rate.
///
/// Needs a Platform::Camera on the same object; the framings are relative to the object's parent
/// (the object CameraFollow moves).
class MainCamera : public Quarnix::Core::Base {
public:
    /// Framing before the race; applied instantly on every reset.
    CameraState stateStart;
    /// Framing during the race; tweened in when the countdown starts.
    CameraState stateGame;
    /// Framing once the player's wheel reaches the finish tiles: it turns to the row of tiles.
    CameraState stateSucceed;
    /// Framing for a lost race. Configured, not applied.
    CameraState stateLose;
    /// Frames per second asked of the application when the component is created. Usually 60.
    int targetFrameRate = 60;

    /// The camera component on the published instance's object; nullptr before one is created.
    static Platform::Camera* Camera() { return s_camera; }
    /// The single instance; nullptr before it is created.
    static MainCamera* GetInstance() { return s_mainCamera; }
    /// Forgets the published camera and instance.
    static void ResetForTests();

    /// True from the player's wheel reaching the finish until the next reset: the finish framing
    /// holds, and the track's framing places no longer change it.
    bool IsFinishFramed() const { return finishFramed; }

    /// Tweened change to `state` over state.duration seconds of physics steps, eased with
    /// state.ease: field of view, local position and local rotation, each its own sequence.
    void ChangeState(const CameraState& state);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    /// Stops any tweened change where it is and jumps to `state`.
    void ChangeStateInstantly(const CameraState& state);
    void OnReset();
    void OnGameStarted();
    void OnGameSucceed();
    void OnGameLosed();

    bool finishFramed = false;

    static inline Platform::Camera* s_camera = nullptr;
    static inline MainCamera* s_mainCamera = nullptr;
};

}  // namespace Velomire
