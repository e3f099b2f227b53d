/*
 * Moves the game camera between framings in answer to race events. OnCreate publishes the camera
 * and subscribes four handlers; those handlers, and track triggers from outside, end in
 * ChangeStateInstantly or ChangeState, which first kill the running sequences so that two changes
 * never pull at once. The published pointers are static and belong to the instance created last,
 * while framing changes act on the instance's own object.
 */
#include "game/camera/MainCamera.h"

#include "framework/events/Events.h"
#include "framework/ui/CanvasElement.h"

#include "platform/engine/Application.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/UpdateClock.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void MainCamera::ResetForTests() {
    s_camera = nullptr;
    s_mainCamera = nullptr;
}

void MainCamera::OnCreate() {
    Platform::Application::SetTargetFrameRate(targetFrameRate);

    s_camera = GetComponent<Platform::Camera>();
    s_mainCamera = this;
    if (!s_camera) {
        Platform::Refuse("MainCamera on '" + GetObject().GetName() + "'",
                         "it finds no Camera on its object; framings will move it but not change its field of view.");
    }
    Quarnix::UI::CanvasElement::SetGameCamera(s_camera);

    Events::Reset += Callback<>::Bind<&MainCamera::OnReset>(this);
    Events::CountdownStarted += Callback<>::Bind<&MainCamera::OnGameStarted>(this);
    Events::PlayerReachedFinish += Callback<>::Bind<&MainCamera::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&MainCamera::OnGameLosed>(this);
}

void MainCamera::OnDestroy() {
    Events::Reset -= Callback<>::Bind<&MainCamera::OnReset>(this);
    Events::CountdownStarted -= Callback<>::Bind<&MainCamera::OnGameStarted>(this);
    Events::PlayerReachedFinish -= Callback<>::Bind<&MainCamera::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&MainCamera::OnGameLosed>(this);

    // If a newer instance has taken over the published pointers, destroying this one must not
    // clear them.
    if (s_mainCamera != this) return;
    // The canvas camera is cleared only while it is still ours; one set by other code stays.
    if (Quarnix::UI::CanvasElement::GetGameCamera() == s_camera) Quarnix::UI::CanvasElement::SetGameCamera(nullptr);
    s_camera = nullptr;
    s_mainCamera = nullptr;
}

void MainCamera::ChangeStateInstantly(const CameraState& state) {
    // Killing comes first, because a tween left running would overwrite the jump on its next step.
    KillSequences(false);
    if (Platform::Camera* camera = GetComponent<Platform::Camera>()) camera->SetFieldOfView(state.fov);
    SetLocalPosition(state.localPosition);
    SetLocalRotation(state.localRotation);
}

// Without a camera component the position and rotation still tween; only the field of view is left
// out.
void MainCamera::ChangeState(const CameraState& state) {
    KillSequences(false);
    constexpr Platform::UpdateClock clock = Platform::UpdateClock::PhysicsStep;
    // Our sequences take no curve of their own; each holds a single tween, so easing that tween
    // eases the sequence.
    if (Platform::Camera* camera = GetComponent<Platform::Camera>()) {
        Platform::Tween fov =
            Tweens()
                .To([camera] { return camera->GetFieldOfView(); },
                    [camera](float degrees) { camera->SetFieldOfView(degrees); }, state.fov, state.duration)
                .SetTarget(camera)
                .SetEase(state.ease);
        // All three sequences share one clock, duration and ease, so the view widens, moves and
        // turns together and arrives together.
        Sequence({fov}).SetUpdate(clock);
    }
    Sequence({MoveLocal(state.localPosition, state.duration).SetEase(state.ease)}).SetUpdate(clock);
    Sequence({RotateLocal(state.localRotation, state.duration).SetEase(state.ease)}).SetUpdate(clock);
}

void MainCamera::OnReset() {
    // Lets CameraTrigger change the framing again in the next attempt.
    finishFramed = false;
    ChangeStateInstantly(stateStart);
}

void MainCamera::OnGameStarted() { ChangeState(stateGame); }

// The wheel on the coin tiles: the finish framing turns to the row of tiles so the amounts ahead
// read. A lost race keeps whatever framing it has; stateLose stays configured.
void MainCamera::OnGameSucceed() {
    // ChangeState does not look at this flag; callers such as CameraTrigger must test it through
    // IsFinishFramed before asking for a framing.
    finishFramed = true;
    ChangeState(stateSucceed);
}

// Does nothing, so a tween under way when the race is lost is not stopped here.
void MainCamera::OnGameLosed() {}

}  // namespace Velomire
