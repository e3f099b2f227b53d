#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/ui/PointerEventData.h"

#include "VehicleTestScene.h"

#include <string>
#include <vector>

namespace {

using Quarnix::Events;
using VehicleTest::EventCounter;
using Velomire::InputManager;
using Velomire::PlayerManager;
using Velomire::Touchpad;
using Velomire::WheelRigBuilder;

class PlayerControlTest : public VehicleTest::VehicleScene {
protected:
    // The two sensitivities differ, so swapped axes would show up in the expected values. The
    // touchpad must exist first because the input manager is given a pointer to it.
    void SetUp() override {
        touchpad = &scene.CreateObject("Touchpad").AddComponent<Touchpad>();
        AddConfigured<InputManager>("Input", [this](InputManager& m) {
            m.touchpad = touchpad;
            m.horizontalSensitivity = 0.5f;
            m.verticalSensitivity = 2.0f;
        });
    }

    static Platform::PointerEventData Moved(float dx, float dy, int pointerId = 0) {
        Platform::PointerEventData data;
        data.pointerId = pointerId;
        data.delta = {dx, dy};
        return data;
    }

    Touchpad* touchpad = nullptr;
};

TEST_F(PlayerControlTest, EachDragMovementIsReadOnceHoweverAlikeAndNoPressOrReleaseLosesOne) {
    // One frame per step of a case; 'd' drags by (dx, dy), 'f' drags and releases before the frame
    // (a flick), 'p' presses, 'r' releases, '.' waits.
    struct Action {
        char kind;
        float dx = 0.0f;
        float dy = 0.0f;
    };
    // The vertical and horizontal lists hold one expected axis value for each entry in frames, so
    // all three must have the same length.
    struct Case {
        const char* what;
        std::vector<Action> frames;
        std::vector<float> vertical;
        std::vector<float> horizontal;
    };
    // Expected values are the pixels times the sensitivity: a drag of (4, 10) gives 4 × 0.5 = 2
    // across and 10 × 2 = 20 up. The repeated equal drags would fail if movement were detected by
    // comparing with the previous one.
    const Case cases[] = {
        {"a finger held still after a drag", {{'p'}, {'d', 4, 10}, {'.'}, {'.'}}, {0, 20, 0, 0}, {0, 2, 0, 0}},
        {"equal drags in a row", {{'p'}, {'d', 4, 10}, {'d', 4, 10}, {'d', 6, 10}}, {0, 20, 20, 20}, {0, 2, 2, 3}},
        {"a press after a drag", {{'p'}, {'d', 0, 10}, {'p'}, {'.'}, {'d', 0, 10}}, {0, 20, 0, 0, 20}, {0, 0, 0, 0, 0}},
        {"a release after a drag", {{'p'}, {'d', 0, -5}, {'r'}, {'.'}}, {0, -10, 0, 0}, {0, 0, 0, 0}},
        {"a flick lifted before the frame reads it",
         {{'p'}, {'f', 2, -7}, {'.'}, {'p'}, {'f', 2, -7}},
         {0, -14, 0, 0, -14},
         {0, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Action& a = c.frames[i];
            if (a.kind == 'p') touchpad->OnPointerDown(Moved(0, 0));
            if (a.kind == 'r') touchpad->OnPointerUp(Moved(0, 0));
            if (a.kind == 'd' || a.kind == 'f') touchpad->OnDrag(Moved(a.dx, a.dy));
            // The release comes after the drag but before the frame runs, so it must not discard
            // the unread movement.
            if (a.kind == 'f') touchpad->OnPointerUp(Moved(0, 0));
            runner.RunFrames(1);
            EXPECT_FLOAT_EQ(InputManager::GetVertical(), c.vertical[i]) << "frame " << i;
            EXPECT_FLOAT_EQ(InputManager::GetHorizontal(), c.horizontal[i]) << "frame " << i;
        }
        // Lifts the pointer and lets frames pass, so no press or movement leaks into the next
        // case.
        touchpad->OnPointerUp(Moved(0, 0));
        runner.RunFrames(2);
    }
}

TEST_F(PlayerControlTest, PressesAndReleasesAreAnnouncedAndAHeldPointerEveryFrame) {
    EventCounter down(Events::PointerDown);
    EventCounter up(Events::PointerUp);
    EventCounter stay(Events::PointerStay);
    runner.RunFrames(3);
    EXPECT_EQ(stay.count, 0);
    touchpad->OnPointerDown(Moved(0, 0));
    // The pressed state is visible at once, before any frame has run.
    EXPECT_TRUE(InputManager::IsPointerDown());
    // Each of the five frames with the pointer held announces it once. The release comes before
    // the sixth, so the count stays at 5.
    runner.RunFrames(5);
    touchpad->OnPointerUp(Moved(0, 0));
    runner.RunFrames(5);
    EXPECT_FALSE(InputManager::IsPointerDown());
    EXPECT_EQ(down.count, 1);
    EXPECT_EQ(up.count, 1);
    EXPECT_EQ(stay.count, 5);
}

TEST_F(PlayerControlTest, WithTwoFingersDownLiftingEitherLeavesTheOtherHeldAndDragging) {
    for (const int lifted : {1, 2}) {
        SCOPED_TRACE("lifting finger " + std::to_string(lifted));
        const int kept = 3 - lifted;
        EventCounter stay(Events::PointerStay);
        touchpad->OnPointerDown(Moved(0, 0, 1));
        touchpad->OnPointerDown(Moved(0, 0, 2));
        runner.RunFrames(1);
        touchpad->OnPointerUp(Moved(0, 0, lifted));
        EXPECT_TRUE(InputManager::IsPointerDown());
        touchpad->OnDrag(Moved(0, 6, kept));
        runner.RunFrames(1);
        EXPECT_FLOAT_EQ(InputManager::GetVertical(), 12.0f);
        EXPECT_EQ(stay.count, 2) << "the held finger stopped being announced";
        touchpad->OnPointerUp(Moved(0, 0, kept));
        EXPECT_FALSE(InputManager::IsPointerDown());
        runner.RunFrames(1);
    }
}

TEST_F(PlayerControlTest, AFramesVerticalAxisScalesTheWheelOnceSharedOverTheStepsOfTheNextFrameThatHasAny) {
    WheelRigBuilder::Rig player = AddWheel(WheelRigBuilder::Role::Player);
    AddConfigured<PlayerManager>("PlayerManager", [&](PlayerManager& m) { m.player = player.character; });
    EXPECT_EQ(PlayerManager::GetPlayer(), player.character);
    // The reset sets the player's scale to 1, so the starting scale of 0.5 has to be set after it.
    Events::Reset.Call();
    player.character->SetWheelScale(0.5f);
    // scaleLerp 0.002 × sensitivity 2: a 10 px drag is 0.04 of scale.
    struct StepScales : Platform::Scene::StepObserver {
        const Velomire::CharacterWheelScaler* scaler = nullptr;
        std::vector<float> scales;
        void StepBegan() override {}
        // Records the scale after every physics step, which shows how a frame's movement is split;
        // reading after the frame would only give the sum.
        void StepEnded() override { scales.push_back(scaler->GetScale()); }
    } watch;
    watch.scaler = player.scaler;
    scene.SetStepObserver(&watch);
    std::vector<float>& stepScales = watch.scales;

    touchpad->OnPointerDown(Moved(0, 0));
    touchpad->OnDrag(Moved(0, -10));
    runner.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.5f) << "the frame's steps ran before its axis was read";
    ASSERT_FLOAT_EQ(InputManager::GetVertical(), -20.0f);
    // The first frame's step has already recorded a scale, which must not count among the next
    // frame's two.
    stepScales.clear();
    // 0.04 s holds two steps of 0.02 s. The axis of -20 × 0.002 is -0.04 of scale, shared as -0.02
    // for each step.
    runner.RunFrames(1, 0.04f);
    ASSERT_EQ(stepScales.size(), 2u);
    EXPECT_FLOAT_EQ(stepScales[0], 0.48f) << "half in the first of the frame's two steps";
    EXPECT_FLOAT_EQ(stepScales[1], 0.46f) << "the rest in the second";
    runner.RunFrames(1, 0.04f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.46f) << "the movement was applied once";

    // Frames too short for a step keep their movement for the first step that comes.
    touchpad->OnDrag(Moved(0, 10));
    // Frames of 0.008 s add up to 0.008, 0.016 and 0.024 s, so the first step falls in the third.
    // It applies 10 + 5 = 15 pixels × 0.004 = 0.06.
    runner.RunFrames(1, 0.008f);
    touchpad->OnDrag(Moved(0, 5));
    runner.RunFrames(1, 0.008f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.46f);
    runner.RunFrames(1, 0.008f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.46f + 0.004f * 15.0f) << "both frames' movement in the one step";
    touchpad->OnPointerUp(Moved(0, 0));
    // The observer is a local object, so the scene must let go of it before it goes out of scope.
    scene.SetStepObserver(nullptr);

    // After a reset the player waits in its start state with the motor off; the race start and the
    // finish crossing then each move it to the next state at once, without a frame.
    Events::Reset.Call();
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(player.character->GetSpeedMutliplier(), 1.0f);
    EXPECT_EQ(player.character->GetCurrentState(), &player.character->GetStateStart());
    EXPECT_FALSE(player.joint->IsUsingMotor());

    Events::GameStarted.Call();
    EXPECT_EQ(player.character->GetCurrentState(), &player.character->GetStateGame());
    Events::PlayerReachedFinish.Call();
    EXPECT_EQ(player.character->GetCurrentState(), &player.character->GetStateFinishCoinTileCollect());
}

}  // namespace
