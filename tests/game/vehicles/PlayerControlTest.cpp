#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"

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
    void SetUp() override {
        touchpad = &scene.CreateObject("Touchpad").AddComponent<Touchpad>();
        AddConfigured<InputManager>("Input", [this](InputManager& m) {
            m.touchpad = touchpad;
            m.horizontalSensitivity = 0.5f;
            m.verticalSensitivity = 2.0f;
        });
    }

    static Platform::PointerEventData Moved(float dx, float dy) {
        Platform::PointerEventData data;
        data.delta = {dx, dy};
        return data;
    }

    Touchpad* touchpad = nullptr;
};

TEST_F(PlayerControlTest, EachDragMovementIsReadOnceAndPressesAndReleasesZeroTheAxes) {
    // One frame per step of a case; 'd' drags by (dx, dy), 'p' presses, 'r' releases, '.' waits.
    struct Action {
        char kind;
        float dx = 0.0f;
        float dy = 0.0f;
    };
    struct Case {
        const char* what;
        std::vector<Action> frames;
        std::vector<float> vertical;
        std::vector<float> horizontal;
    };
    const Case cases[] = {
        {"a finger held still after a drag", {{'p'}, {'d', 4, 10}, {'.'}, {'.'}}, {0, 20, 0, 0}, {0, 2, 0, 0}},
        {"two equal drags in a row", {{'p'}, {'d', 4, 10}, {'d', 4, 10}, {'d', 6, 10}}, {0, 20, 0, 0}, {0, 2, 0, 3}},
        {"a press after a drag", {{'p'}, {'d', 0, 10}, {'p'}, {'.'}, {'d', 0, 10}}, {0, 20, 0, 0, 20}, {0, 0, 0, 0, 0}},
        {"a release after a drag", {{'p'}, {'d', 0, -5}, {'r'}, {'.'}}, {0, -10, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Action& a = c.frames[i];
            if (a.kind == 'p') touchpad->OnPointerDown(Moved(0, 0));
            if (a.kind == 'r') touchpad->OnPointerUp(Moved(0, 0));
            if (a.kind == 'd') touchpad->OnDrag(Moved(a.dx, a.dy));
            runner.RunFrames(1);
            EXPECT_FLOAT_EQ(InputManager::GetVertical(), c.vertical[i]) << "frame " << i;
            EXPECT_FLOAT_EQ(InputManager::GetHorizontal(), c.horizontal[i]) << "frame " << i;
        }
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
    EXPECT_TRUE(InputManager::IsPointerDown());
    runner.RunFrames(5);
    touchpad->OnPointerUp(Moved(0, 0));
    runner.RunFrames(5);
    EXPECT_FALSE(InputManager::IsPointerDown());
    EXPECT_EQ(down.count, 1);
    EXPECT_EQ(up.count, 1);
    EXPECT_EQ(stay.count, 5);
}

TEST_F(PlayerControlTest, TheVerticalAxisOfAFrameScalesTheWheelInEveryPhysicsStepOfTheNext) {
    WheelRigBuilder::Rig player = AddWheel(WheelRigBuilder::Role::Player);
    AddConfigured<PlayerManager>("PlayerManager", [&](PlayerManager& m) { m.player = player.character; });
    EXPECT_EQ(PlayerManager::GetPlayer(), player.character);
    Events::Reset.Call();
    player.character->SetWheelScale(0.5f);

    touchpad->OnPointerDown(Moved(0, 0));
    touchpad->OnDrag(Moved(0, -10));
    runner.RunFrames(1, 0.02f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.5f) << "the frame's steps ran before its axis was read";
    ASSERT_FLOAT_EQ(InputManager::GetVertical(), -20.0f);
    runner.RunFrames(1, 0.04f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.5f - 2.0f * 0.002f * 20.0f) << "applied in both of the steps";
    runner.RunFrames(1, 0.04f);
    EXPECT_FLOAT_EQ(player.scaler->GetScale(), 0.42f) << "the movement was consumed";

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
