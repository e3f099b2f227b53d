/*
 * Checks how the ground detector tells road contact from flight, how it measures air time and when
 * a landing asks for a vibration pulse. The fixture rests a weightless player wheel on a road and
 * collects the air times passed to the character's landing event. Tests then step the physics
 * while the road is switched off, replaced or marked, and compare the detector's state with the
 * collected landings. Contacts show up a step late, so the exact number of steps matters
 * throughout.
 */
#include "game/levels/RoadCollider.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"

#include "VehicleTestScene.h"

#include <vector>

namespace {

using Quarnix::Events;
using VehicleTest::EventCounter;
using VehicleTest::kRoadTop;
using Velomire::CharacterGroundDetector;
using Velomire::PlayerManager;
using Velomire::WheelRigBuilder;

/// The player's wheel resting on a road, gravity off so it stays put while the road is taken
/// away; every reported landing is written down.
class CharacterGroundDetectorTest : public VehicleTest::VehicleScene {
protected:
    void SetUp() override {
        road = &AddRoad(-20.0f, 20.0f);
        player = AddWheel(WheelRigBuilder::Role::Player);
        player.body->SetGravityScale(0.0f);
        player.chassisBody->SetGravityScale(0.0f);
        AddConfigured<PlayerManager>("PlayerManager", [this](PlayerManager& m) { m.player = player.character; });
        player.character->onTouchedGround += Quarnix::Callback<float>::Bind<&CharacterGroundDetectorTest::Landed>(this);
        Events::Reset.Call();
    }

    // The landings list is destroyed before the base fixture, so the callback has to be removed
    // here, while its target is still whole.
    void TearDown() override {
        player.character->onTouchedGround -= Quarnix::Callback<float>::Bind<&CharacterGroundDetectorTest::Landed>(this);
    }

    void Landed(float time) { landings.push_back(time); }

    CharacterGroundDetector& Detector() const { return *player.groundDetector; }

    Platform::BoxCollider2D* road = nullptr;
    WheelRigBuilder::Rig player;
    std::vector<float> landings;
};

TEST_F(CharacterGroundDetectorTest, ANewDetectorFliesUntilItsFirstRoadContactWhichIsALanding) {
    EXPECT_FALSE(Detector().IsTouching());
    // States are compared by address: the detector must be in its own fly state object, not merely
    // in an equal one.
    EXPECT_EQ(Detector().GetCurrentState(), &Detector().GetStateFly());
    Step();
    EXPECT_TRUE(landings.empty()) << "the contact only begins during the first simulation step";
    Step();
    ASSERT_EQ(landings.size(), 1u) << "and counts from the next step on";
    EXPECT_EQ(landings[0], VehicleTest::kStep + VehicleTest::kStep) << "every step since creation is air time";
    EXPECT_TRUE(Detector().IsTouching());
    Step(20);
    EXPECT_TRUE(Detector().IsTouching());
    EXPECT_EQ(landings.size(), 1u) << "staying on the road is no new landing";
}

TEST_F(CharacterGroundDetectorTest, AFlightLastsTheStepsWithoutRoadAndOnlyLongOnesAskForAPulse) {
    Step(2);
    ASSERT_TRUE(Detector().IsTouching());

    struct Case {
        int stepsOff;
        int pulses;
    };
    // Twelve and thirteen steps bracket the air time from which a landing asks for a pulse; twenty
    // shows that a longer flight still asks only once.
    for (Case c : {Case{1, 0}, Case{12, 0}, Case{13, 1}, Case{20, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.stepsOff << " steps without road");
        // Drops the landing made by the first two steps or by the previous case, so that the list
        // holds this flight alone.
        landings.clear();
        EventCounter pulses(Events::RequestContiniousRigidVibration);
        // The road goes away after the detector's test in one step and comes back after it
        // `stepsOff` steps later: those are the steps whose test finds no road.
        VehicleTest::StepScript& script = AddStepScript([this, c](int step) {
            if (step == 0) road->SetEnabled(false);
            if (step == c.stepsOff) road->SetEnabled(true);
        });
        // With one step off, step 0 still finds the road and then disables it, and step 1 finds
        // none and then enables it again. That makes stepsOff + 1 steps, and the landing follows
        // in the next one.
        Step(c.stepsOff + 1);
        EXPECT_TRUE(landings.empty()) << "still in the air until the step after the road returns";
        Step();
        ASSERT_EQ(landings.size(), 1u);
        float expected = 0.0f;
        // Summed step by step because the comparison is exact; a multiplication could round to a
        // different float.
        for (int i = 0; i < c.stepsOff; ++i) expected += VehicleTest::kStep;
        EXPECT_EQ(landings[0], expected) << "one physics step length per step in the air, summed";
        EXPECT_EQ(pulses.count, c.pulses);
        EXPECT_TRUE(Detector().IsTouching());
        scene.Destroy(script.GetObject());
        // Lets the wheel settle on the returned road before the next case takes it away.
        Step(2);
    }
}

TEST_F(CharacterGroundDetectorTest, TouchingSomethingThatIsNotRoadIsFlying) {
    road->SetEnabled(false);
    // The wall covers the same stretch as the road did, so the wheel still has something solid
    // under it and only the missing road mark differs.
    AddRoad(-20.0f, 20.0f, false, "Wall");
    Events::GameStarted.Call();
    Step(30);
    EXPECT_FALSE(Detector().IsTouching());
    EXPECT_TRUE(landings.empty());
    EXPECT_FALSE(player.joint->IsUsingMotor()) << "so the race keeps the motor off";
}

TEST_F(CharacterGroundDetectorTest, WhatCountsAsRoadFollowsTheObjectsTouchedNow) {
    Step(2);
    ASSERT_TRUE(Detector().IsTouching());

    // The road goes and a plain wall of the same make takes its place (likely in the same memory).
    scene.DestroyImmediate(road->GetObject());
    // DestroyImmediate has already removed the collider, so the old pointer must not be used
    // again.
    road = nullptr;
    Platform::BoxCollider2D& wall = AddRoad(-20.0f, 20.0f, false, "Wall");
    Step(3);
    EXPECT_FALSE(Detector().IsTouching()) << "a wall is no road";

    // The mark is added while the wheel already rests on the wall. The detector must therefore
    // look at what the touched object is now, not at what it was when contact began.
    wall.GetObject().AddComponent<Velomire::RoadCollider>();
    Step(2);
    EXPECT_TRUE(Detector().IsTouching()) << "marked as road, the wall it rests on counts";
    // One landing on the original road and one when the wall became road; resting on the unmarked
    // wall added none.
    EXPECT_EQ(landings.size(), 2u);
}

}  // namespace
