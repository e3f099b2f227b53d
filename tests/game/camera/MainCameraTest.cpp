/*
 * Follows the main camera through an attempt: Reset snaps it to the start framing,
 * CountdownStarted tweens it to the race framing, and PlayerReachedFinish turns it to the finish
 * framing. A new change takes over from the current pose and ends the one before it. Expected
 * poses are worked out from the number of physics steps, with the same easing function and framing
 * values. One more test covers what the component publishes while it is alive.
 */
#include "game/camera/MainCamera.h"

#include "framework/events/Events.h"
#include "framework/ui/CanvasElement.h"

#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CameraTesting::Between;
using CameraTesting::ExpectPose;
using CameraTesting::State;
using Platform::Ease;
using Platform::Vector3;
using Quarnix::Events;
using Velomire::CameraState;

class MainCameraTest : public CameraTesting::CameraScene {
protected:
    const CameraState start = State({1, 1, -12}, {4, 0, 0}, 45);
    // One second is 50 steps. The curved ease makes a pose computed from plain linear progress
    // come out wrong.
    const CameraState game = State({6, 4, -30}, {14, 10, 0}, 60, 1.0f, Ease::InOutSine);
};

TEST_F(MainCameraTest, PublishesItsCameraAndTheFrameRateUntilDestroyed) {
    Platform::SceneObject& object = scene.CreateObject("Main Camera");
    object.SetActive(false);
    Platform::Camera& camera = object.AddComponent<Platform::Camera>();
    auto& main = object.AddComponent<Velomire::MainCamera>();
    main.targetFrameRate = 45;
    // Adding the component to an inactive object publishes nothing yet; activation does.
    EXPECT_EQ(Velomire::MainCamera::Camera(), nullptr);

    object.SetActive(true);
    EXPECT_EQ(Velomire::MainCamera::Camera(), &camera);
    EXPECT_EQ(Velomire::MainCamera::GetInstance(), &main);
    EXPECT_EQ(Quarnix::UI::CanvasElement::GetGameCamera(), &camera);
    EXPECT_EQ(Platform::Application::GetTargetFrameRate(), 45);

    scene.Destroy(object);
    // The destroyed camera is checked after a frame has run, by which time all three static
    // pointers must be cleared.
    runner.RunFrames(1);
    EXPECT_EQ(Velomire::MainCamera::Camera(), nullptr);
    EXPECT_EQ(Velomire::MainCamera::GetInstance(), nullptr);
    EXPECT_EQ(Quarnix::UI::CanvasElement::GetGameCamera(), nullptr);
    // The destroyed component must no longer respond to this event.
    Events::Reset.Call();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MainCameraTest, ResetSnapsToTheStartFramingAndStopsAChangeUnderWay) {
    CameraRig rig = AddCamera(start, game);
    Events::Reset.Call();
    // No Step comes before this check, so the snap has to happen inside the event call.
    ExpectPose(*rig.camera, start, "right after the reset, before any frame");

    Events::CountdownStarted.Call();
    Step(20);
    // After 20 of 50 steps the eased progress is about 0.35, which puts the field of view near 50,
    // clearly above the 46 asked for here.
    EXPECT_GT(rig.camera->GetFieldOfView(), start.fov + 1.0f) << "the race framing is on its way";
    Events::Reset.Call();
    ExpectPose(*rig.camera, start, "reset in the middle of the change");
    Step(100);
    ExpectPose(*rig.camera, start, "the killed change does not resume");
}

// The change runs on physics steps: at every frame, however long, the pose is the eased
// progress of the steps run since the countdown began, never of the frame time.
TEST_F(MainCameraTest, CountdownTweensIntoTheRaceFramingStepByStep) {
    CameraRig rig = AddCamera(start, game);
    // Covers frames shorter than a step, equal to one, and holding several: 1/60 s is sometimes
    // too short for any step, while 0.13 s holds 6.5 of them.
    for (float frame : {1.0f / 60.0f, 0.02f, 0.05f, 0.13f}) {
        Events::Reset.Call();
        Events::CountdownStarted.Call();
        // The step count goes on across the passes, so progress is measured from its value at this
        // countdown.
        const long long first = scene.GetTime().fixedStepCount;
        const std::string label = "frames of " + std::to_string(frame) + " s";
        // Runs by steps, not frames, to at least 60: that is 1.2 s, past the end of the 1 s
        // change.
        for (int f = 0; scene.GetTime().fixedStepCount - first < 60; ++f) {
            runner.RunFrames(1, frame);
            const float steps = static_cast<float>(scene.GetTime().fixedStepCount - first);
            const float t = Platform::ApplyEase(game.ease, steps * CameraTesting::kStep / game.duration);
            ExpectPose(*rig.camera, Between(start, game, t), label + ", " + std::to_string(steps) + " steps in", 2e-3f);
        }
        ExpectPose(*rig.camera, game, label + ", done");
    }
}

TEST_F(MainCameraTest, TheNewestChangeStartsFromWhereTheCameraIs) {
    CameraRig rig = AddCamera(start, game);
    const CameraState pullBack = State({9, 6, -45}, {6, 0, 0}, 55, 0.5f);
    Events::Reset.Call();
    Events::CountdownStarted.Call();
    Step(20);
    // 20 steps × 0.02 s is 0.4 of the 1 s change, put through the ease before the two framings are
    // blended.
    const CameraState midway = Between(start, game, Platform::ApplyEase(game.ease, 0.4f));
    ExpectPose(*rig.camera, midway, "two fifths into the race framing");

    rig.main->ChangeState(pullBack);
    // Five steps are 0.1 s of the pull-back's 0.5 s, so its linear progress is 0.2, counted from
    // the midway pose.
    Step(5);
    ExpectPose(*rig.camera, Between(midway, pullBack, 0.2f), "a fifth into the pull-back", 2e-3f);
    Step(100);
    ExpectPose(*rig.camera, pullBack, "the race framing never takes over again");
}

// The player's wheel reaching the finish turns the camera to the tiles; a loss by itself changes
// nothing, and the next reset ends the finish framing.
TEST_F(MainCameraTest, ReachingTheFinishTurnsToTheFinishFramingUntilTheNextReset) {
    CameraRig rig = AddCamera(start, game);
    const CameraState finish = State({0, 0, -5}, {0, 20, 0}, 30, 0.1f);
    rig.main->stateSucceed = finish;
    // Unlike every other framing here, with a field of view of 90, so the camera would visibly
    // give itself away if a loss used it.
    rig.main->stateLose = State({0, 9, -5}, {30, 0, 0}, 90, 0.1f);
    Events::Reset.Call();
    Events::CountdownStarted.Call();
    // Lets the race framing finish first (50 steps), so that any later movement must come from the
    // events below.
    Step(60);
    Events::GameLosed.Call();
    Step(20);
    ExpectPose(*rig.camera, game, "a loss keeps the race framing");
    EXPECT_FALSE(rig.main->IsFinishFramed());

    Events::PlayerReachedFinish.Call();
    // The flag is set by the event itself, before the camera has moved a step.
    EXPECT_TRUE(rig.main->IsFinishFramed());
    Step(20);
    ExpectPose(*rig.camera, finish, "the finish framing");
    // A loss reported after the finish must not displace the finish framing either.
    Events::GameLosed.Call();
    Step(20);
    ExpectPose(*rig.camera, finish, "and it stays");

    Events::Reset.Call();
    // The reset has to clear the flag as well as the pose, so that the next attempt starts
    // unframed.
    EXPECT_FALSE(rig.main->IsFinishFramed());
    ExpectPose(*rig.camera, start, "the reset");
}

}  // namespace
