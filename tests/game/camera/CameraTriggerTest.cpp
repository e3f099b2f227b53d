/*
 * Drives a ball through a trigger area and follows what happens to the camera. The fixture puts
 * the area at x 4 to 6 with a 0.4 s framing, and the tests step the physics until isEntered turns
 * true, then compare the camera's pose with the expected one. They cover an entry during the race
 * framing, repeated entries and a reset, a scene without a MainCamera, and an entry after the
 * player has finished.
 */
#include "game/camera/CameraTrigger.h"
#include "game/camera/MainCamera.h"

#include "framework/events/Events.h"

#include "platform/engine/Layers.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

namespace {

using CameraTesting::Between;
using CameraTesting::ExpectPose;
using CameraTesting::State;
using Platform::Vector3;
using Quarnix::Events;
using Velomire::CameraState;

class CameraTriggerTest : public CameraTesting::CameraScene {
protected:
    CameraTriggerTest() {
        trigger = &AddTriggerBox("CameraTrigger", 4.0f, 6.0f).AddComponent<Velomire::CameraTrigger>();
        // Set before any step runs, so the area has its framing before a body can enter it.
        trigger->cameraState = jump;
    }

    /// Steps until the trigger has fired, at most `limit` steps; how many it took.
    int StepUntilEntered(int limit = 100) {
        // Checks after each step, so the result is at least 1. The flag must be false beforehand,
        // otherwise the count is 1 whatever the ball does.
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (trigger->isEntered) return i;
        }
        // Negative, so a caller's "greater than 0" check also catches an area that was never
        // reached.
        return -1;
    }

    const CameraState start = State({1, 1, -12}, {4, 0, 0}, 45);
    // Lasts 2 s, or 100 steps, so that the ball arrives while this change is still running.
    const CameraState game = State({6, 4, -30}, {5, 0, 0}, 55, 2.0f);
    const CameraState jump = State({8, 6, -42}, {8, 0, 0}, 58, 0.4f);
    Velomire::CameraTrigger* trigger = nullptr;
};

TEST_F(CameraTriggerTest, ABodyEnteringCancelsTheRaceFramingAndTweensOnFromWhereTheCameraIs) {
    CameraRig rig = AddCamera(start, game);
    Events::Reset.Call();
    Events::CountdownStarted.Call();
    // At 10 m/s the ball moves 0.2 m a step, so its centre is at the area's edge, x 4, after 20
    // steps or 0.4 s.
    AddBall("Ball", {0, 0, 0}, {10, 0, 0});

    const int steps = StepUntilEntered();
    ASSERT_GT(steps, 0) << "the ball never reached the area";
    ASSERT_LT(steps * CameraTesting::kStep, game.duration) << "the race framing must still be under way";
    const CameraState entered = CameraTesting::PoseOf(*rig.camera);
    Step(5);
    // Five steps are 0.1 s of the framing's 0.4 s, and the ease is linear, so t is 0.25. The start
    // point is the pose captured on entry, not the start framing.
    ExpectPose(*rig.camera, Between(entered, jump, 5 * CameraTesting::kStep / jump.duration),
               "a quarter of the way from where the camera was");
    Step(20);
    ExpectPose(*rig.camera, jump, "the trigger's framing");
    // Another 3 s is longer than the whole 2 s race framing, so a tween that had survived would
    // have pulled the camera away by now.
    Step(150);
    ExpectPose(*rig.camera, jump, "the killed race framing never returns");
}

// The first body of any kind fires the area; the next one in the same attempt does nothing, and a
// reset makes it fire again.
TEST_F(CameraTriggerTest, FiresOncePerAttemptForWhicheverBodyComesFirst) {
    CameraRig rig = AddCamera(start, game);
    const CameraState other = State({2, 2, -20}, {0, 0, 0}, 50, 0.2f);
    Events::Reset.Call();

    Platform::RigidBody2D& opponent = AddBall("Opponent", {0, 0, 1}, {10, 0, 0}, Platform::Layers::Wheel);
    ASSERT_GT(StepUntilEntered(), 0);
    Step(30);
    ExpectPose(*rig.camera, jump, "the opponent fired it");

    // Moves the camera to a third framing, so a second firing would show as a return to jump. Its
    // 0.2 s take 10 of the 20 steps below.
    rig.main->ChangeState(other);
    Step(20);
    AddBall("Player", {0, 0, 0}, {10, 0, 0}, Platform::Layers::Wheel);
    // 60 steps take the player's ball 12 m, right through the area and out the far side.
    Step(60);
    ExpectPose(*rig.camera, other, "the player's entry in the same attempt changes nothing");

    Events::Reset.Call();
    EXPECT_FALSE(trigger->isEntered);
    ExpectPose(*rig.camera, start, "reset");
    // The opponent still has its velocity and rolls in again from x 0. The player's ball is
    // already past the area, so it cannot be the one that fires it.
    opponent.GetTransform().SetPosition({0, 0, 1});
    ASSERT_GT(StepUntilEntered(), 0) << "the area fires again after the reset";
    Step(30);
    ExpectPose(*rig.camera, jump, "fired again");
}

// No AddCamera call here: the entry must still set isEntered and must log nothing when there is no
// camera to move.
TEST_F(CameraTriggerTest, WithoutAMainCameraEnteringOnlyMarksTheArea) {
    AddBall("Ball", {0, 0, 0}, {10, 0, 0});
    EXPECT_GT(StepUntilEntered(), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The other wheel still runs through framing places after the player has finished.
TEST_F(CameraTriggerTest, AfterThePlayerFinishedAnEntryLeavesTheFinishFraming) {
    CameraRig rig = AddCamera(start, game);
    const CameraState finish = State({2, 2, -20}, {0, 30, 0}, 50, 0.2f);
    rig.main->stateSucceed = finish;
    Events::Reset.Call();
    Events::CountdownStarted.Call();
    // Sent after the countdown, so the finish framing replaces a race framing under way. It takes
    // 10 steps and is complete before the ball gets to the area.
    Events::PlayerReachedFinish.Call();
    AddBall("Opponent", {0, 0, 1}, {10, 0, 0}, Platform::Layers::Wheel);
    ASSERT_GT(StepUntilEntered(), 0);
    // 30 steps exceed the 20 the jump framing needs, so the camera would have arrived there had
    // the entry been obeyed.
    Step(30);
    ExpectPose(*rig.camera, finish, "the finish framing held");
}

}  // namespace
