/*
 * Drives a player wheel and an opponent wheel to chosen track positions, one physics step at a
 * time, and checks how the opponent's manager picks its mode, eases the speed multiplier and turns
 * it into a wheel scale. The fixture builds both wheels and managers, and each test then
 * alternates events with StepAt calls. State carries over between those calls: the multiplier
 * outlives a reset, and the near-finish mode lasts until an event or the end of the level replaces
 * it. Loops over cases therefore start by calling Reset, GameStarted or both. A second fixture
 * repeats the setup with equal targets, where the multiplier range has no width.
 */
#include "game/levels/GenerationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"

#include "VehicleTestScene.h"

#include <cmath>

namespace {

using Quarnix::Events;
using Velomire::OpponentManager;
using Velomire::PlayerManager;
using Velomire::WheelRigBuilder;

/// Both wheels floating without gravity or road, so only the test moves them. Without a track the
/// level ends at x = 0; the race is run far behind it, with the near-finish mode 20 units long.
class OpponentManagerTest : public VehicleTest::VehicleScene {
protected:
    // Far enough from the end at x = 0 that a wheel placed 10 units ahead, at -90, is still well
    // outside the 20-unit last stretch.
    static constexpr float kFarBehind = -100.0f;

    // The targets span 0.9 to 1.3 with the near-finish one in the middle, so each mode gives a
    // different scale. A rate of 1000 times the 0.02 s step is 20, which is capped at the whole
    // way, so one step of easing lands exactly on the target.
    void SetUp() override { Build(1.3f, 0.9f, 1.1f, 1000.0f); }

    // Each settings pair below holds a distance and then a target multiplier. Only the multipliers
    // and the easing rate vary between fixtures; the distances of 5, 5 and 20 units are fixed, and
    // the boundary cases depend on them.
    void Build(float behind, float after, float nearFinish, float speedLerp) {
        player = AddWheel(WheelRigBuilder::Role::Player);
        opponent = AddWheel(WheelRigBuilder::Role::Opponent);
        for (const WheelRigBuilder::Rig* rig : {&player, &opponent}) {
            rig->body->SetGravityScale(0.0f);
            rig->chassisBody->SetGravityScale(0.0f);
        }
        AddConfigured<PlayerManager>("PlayerManager", [this](PlayerManager& m) { m.player = player.character; });
        manager = &AddConfigured<OpponentManager>("OpponentManager", [&](OpponentManager& m) {
            m.opponent = opponent.character;
            m.speedLerp = speedLerp;
            m.settingsBehindPlayer = {5.0f, behind};
            m.settingsAfterPlayer = {5.0f, after};
            m.settingsNearFinish = {20.0f, nearFinish};
        });
        // Puts the opponent on its start line in its start state with a scale of 0, the same state
        // that a later attempt begins from.
        Events::Reset.Call();
    }

    /// Places both wheels (x along the track) and runs one physics step.
    void StepAt(float playerX, float opponentX) {
        // Positions are set afresh before the step, so movement left from an earlier step does not
        // add up. The opponent keeps to its own lane at z = 1. A step that changes the mode does
        // not ease yet, which is why many tests call this twice with the same positions.
        Place(player, {playerX, 0.0f, 0.0f});
        Place(opponent, {opponentX, 0.0f, 1.0f});
        Step();
    }

    Velomire::Character& Opponent() const { return *opponent.character; }
    float Scale() const { return opponent.scaler->GetScale(); }

    WheelRigBuilder::Rig player;
    WheelRigBuilder::Rig opponent;
    OpponentManager* manager = nullptr;
};

// The scale is (max - multiplier) / (max - min): the fastest target gives the scale 0 and the
// slowest gives 1. With the range 0.9 to 1.3, a multiplier of 1.1 gives 0.2 / 0.4 = 0.5.
TEST_F(OpponentManagerTest, EachModesTargetMultiplierMapsInverselyOntoTheWheelScale) {
    EXPECT_EQ(OpponentManager::GetOpponent(), opponent.character);
    // The range comes from the three racing targets alone. Idle's 0.5 is not part of it, or the
    // minimum here would be 0.5.
    EXPECT_FLOAT_EQ(manager->GetMinWheelScale(), 0.9f);
    EXPECT_FLOAT_EQ(manager->GetMaxWheelScale(), 1.3f);

    StepAt(kFarBehind, kFarBehind);
    EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateIdle());
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 0.5f);
    // (1.3 - 0.5) / 0.4 = 2, since the mapping is not clamped.
    EXPECT_NEAR(Scale(), 2.0f, 1e-5f) << "the idle target lies below the range: a scale above 1";

    Events::GameStarted.Call();
    StepAt(kFarBehind, kFarBehind);
    EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateBehindPlayer());
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.3f);
    EXPECT_NEAR(Scale(), 0.0f, 1e-5f);

    // Six units ahead exceeds the distance of 5, so this step switches the mode while the
    // multiplier stays at the old target; the next step moves it.
    StepAt(kFarBehind, kFarBehind + 6.0f);
    ASSERT_EQ(manager->GetCurrentState(), &manager->GetStateAfterPlayer());
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.3f) << "no easing in the step that changes the mode";
    StepAt(kFarBehind, kFarBehind + 6.0f);
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 0.9f);
    EXPECT_NEAR(Scale(), 1.0f, 1e-5f);

    // The opponent is 15 units from the end, inside the 20-unit stretch. Being 5 behind the player
    // plays no part in the choice.
    StepAt(-10.0f, -15.0f);
    ASSERT_EQ(manager->GetCurrentState(), &manager->GetStateNearFinish());
    StepAt(-10.0f, -15.0f);
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.1f);
    EXPECT_NEAR(Scale(), 0.5f, 1e-5f);
    // At -50 the opponent is outside the last stretch again and 50 units ahead, which would select
    // the after-player mode if distances were still compared.
    StepAt(-100.0f, -50.0f);
    EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateNearFinish()) << "the last stretch is never left by itself";

    Events::OpponentReachedFinish.Call();
    EXPECT_EQ(Opponent().GetCurrentState(), &Opponent().GetStateFinish());
    // Taken after the finish event, so that any later change could only come from the step in
    // finish mode.
    const float scale = Scale();
    StepAt(5.0f, 10.0f);
    EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateFinish());
    EXPECT_FLOAT_EQ(Scale(), scale) << "the finish mode leaves the wheel alone";
}

// Between 5 units behind and 5 units ahead, both limits included, the current mode is kept. The
// result at a limit therefore depends on the mode the case starts in, which startAhead selects.
TEST_F(OpponentManagerTest, DistancesAreComparedStrictlyAndTheLastStretchComesFirst) {
    struct Case {
        const char* what;
        bool startAhead;
        float playerX;
        float opponentX;
        const OpponentManager::OpponentManagerState* (*expected)(const OpponentManager&);
    };
    // The lambdas capture nothing and spell out the base state as return type, so they convert to
    // the plain function pointer stored in Case.
    auto behind = [](const OpponentManager& m) -> const OpponentManager::OpponentManagerState* {
        return &m.GetStateBehindPlayer();
    };
    auto after = [](const OpponentManager& m) -> const OpponentManager::OpponentManagerState* {
        return &m.GetStateAfterPlayer();
    };
    auto nearFinish = [](const OpponentManager& m) -> const OpponentManager::OpponentManagerState* {
        return &m.GetStateNearFinish();
    };
    const Case cases[] = {
        {"exactly the distance ahead", false, kFarBehind, kFarBehind + 5.0f, behind},
        {"a little more ahead", false, kFarBehind, kFarBehind + 5.01f, after},
        {"exactly the distance behind", true, kFarBehind, kFarBehind - 5.0f, after},
        {"a little more behind", true, kFarBehind, kFarBehind - 5.01f, behind},
        {"exactly the near-finish distance from the end", false, -40.0f, -20.0f, after},
        {"within the last stretch while far ahead", false, -40.0f, -19.99f, nearFinish},
        {"within the last stretch while far behind", true, -5.0f, -19.99f, nearFinish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new start, a case that ended in the near-finish mode would hold the following
        // ones there.
        Events::Reset.Call();
        Events::GameStarted.Call();
        // A race starts in the behind-player mode, so the after-player mode has to be reached
        // first by a step with the opponent 10 units ahead.
        if (c.startAhead) {
            StepAt(kFarBehind, kFarBehind + 10.0f);
            ASSERT_EQ(manager->GetCurrentState(), &manager->GetStateAfterPlayer());
        }
        StepAt(c.playerX, c.opponentX);
        EXPECT_EQ(manager->GetCurrentState(), c.expected(*manager));
    }
}

TEST_F(OpponentManagerTest, TheRaceStartFromAnyModeChasesFromBehind) {
    Events::GameStarted.Call();
    // At -10 the opponent is within 20 units of the end, so one step is enough to leave the
    // chasing mode.
    StepAt(-40.0f, -10.0f);
    ASSERT_EQ(manager->GetCurrentState(), &manager->GetStateNearFinish());
    Events::GameStarted.Call();
    EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateBehindPlayer());
    Events::OpponentReachedFinish.Call();
    ASSERT_EQ(manager->GetCurrentState(), &manager->GetStateFinish());
    Events::GameStarted.Call();
    EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateBehindPlayer());
    // The finish event had also put the character itself into its finish state; the race start
    // must bring it back along with the manager, or the wheel would stay braked.
    EXPECT_EQ(Opponent().GetCurrentState(), &Opponent().GetStateGame());
}

// Past the end the opponent brakes like the player on the tiles, whether the crossing was announced
// or, with the player first, nobody watched it; the next attempt starts from the multiplier it
// crossed with.
TEST_F(OpponentManagerTest, PastTheEndTheOpponentBrakesAndTheNextAttemptStartsFromItsCrossingMultiplier) {
    struct Case {
        const char* what;
        bool announced;
    };
    for (Case c : {Case{"crossing announced", true}, Case{"crossing after the player's", false}}) {
        SCOPED_TRACE(c.what);
        Events::GameStarted.Call();
        StepAt(-40.0f, -10.0f);
        ASSERT_EQ(manager->GetCurrentState(), &manager->GetStateNearFinish());
        // The second step lets the near-finish mode ease the multiplier before it is recorded as
        // the crossing value.
        StepAt(-40.0f, -10.0f);
        const float crossingMultiplier = Opponent().GetSpeedMutliplier();
        ASSERT_NE(crossingMultiplier, 0.0f);
        // Outside the wheel's range on purpose. The near-finish multiplier of 1.1 would map to
        // 0.5, so a later scale of 1 shows that the value was limited and not mapped anew.
        opponent.scaler->SetScale(1.7f);
        // With the event the finish mode is entered before the step. Without it, the step itself
        // has to notice that x = 0.5 lies past the end at 0.
        if (c.announced) Events::OpponentReachedFinish.Call();
        StepAt(-40.0f, 0.5f);
        EXPECT_EQ(manager->GetCurrentState(), &manager->GetStateFinish());
        EXPECT_EQ(Opponent().GetCurrentState(), &Opponent().GetStateFinish());
        EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 0.0f);
        EXPECT_TRUE(opponent.joint->IsUsingMotor()) << "the motor brakes";
        StepAt(-40.0f, 0.5f);
        EXPECT_FLOAT_EQ(Scale(), 1.0f) << "the scale is kept within the wheel's range";
        // The scaler walks the motor down to the zero target by its own rate in every step.
        const float firstSpeed = opponent.joint->GetMotorSpeed();
        // The decay check below is relative to this speed, so a motor already near zero would let
        // it pass without showing any braking.
        ASSERT_GT(firstSpeed, 1.0f);
        constexpr int kSteps = 20;
        for (int i = 0; i < kSteps; ++i) StepAt(-40.0f, 0.5f);
        // Each 0.02 s step removes a fixed share of the remaining speed, so the decay is
        // geometric. At a rate of 2, for example, a step keeps 0.96, and 20 steps keep about 0.44
        // of the first speed.
        const float keptPerStep = 1.0f - opponent.scaler->speedDecreaseLerp * 0.02f;
        EXPECT_NEAR(opponent.joint->GetMotorSpeed(), firstSpeed * std::pow(keptPerStep, kSteps), 0.01f * firstSpeed);

        // The braking multiplier of 0 must not survive into the next attempt, where the wheel
        // would have no pace to start from.
        Events::Reset.Call();
        EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), crossingMultiplier);
    }
}

TEST_F(OpponentManagerTest, TheMultiplierEasesByRateTimesStepAndCarriesOverAReset) {
    struct Case {
        float speedLerp;
        float expectedAfterOneStep;
    };
    Events::GameStarted.Call();
    // The share covered in one step is the rate times 0.02, at most 1. A rate of 10 covers 0.2 of
    // the way from 1.0 to 1.3, giving 1.06; 50 covers exactly all of it; 80 would overshoot to
    // 1.48 without the cap.
    for (Case c : {Case{10.0f, 1.0f + (1.3f - 1.0f) * 0.2f}, Case{50.0f, 1.3f}, Case{80.0f, 1.3f}}) {
        SCOPED_TRACE(::testing::Message() << "speedLerp " << c.speedLerp);
        manager->speedLerp = c.speedLerp;
        Opponent().SetSpeedMultiplier(1.0f);
        StepAt(kFarBehind, kFarBehind);
        EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), c.expectedAfterOneStep);
    }

    Events::Reset.Call();
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.3f) << "the multiplier is not reset";
    EXPECT_FLOAT_EQ(Scale(), 0.0f) << "only the scale is";
    EXPECT_EQ(Opponent().GetTransform().GetPosition(), Platform::Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Opponent().GetCurrentState(), &Opponent().GetStateStart());
    manager->speedLerp = 10.0f;
    // The first idle step moves the multiplier from 1.3 to 1.14, which maps to a scale of 0.16 /
    // 0.4 = 0.4.
    Step();
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.3f + (0.5f - 1.3f) * 0.2f) << "idle pulls towards 0.5";
    EXPECT_GT(Scale(), 0.0f) << "and overwrites the scale of 0";
}

// The opening pace must not depend on how long the player sat on the start screen, where the
// idle mode pulls the multiplier towards 0.5: every race starts from the middle of the range.
TEST_F(OpponentManagerTest, EveryRaceStartsFromTheMiddleOfTheChaseRangeHoweverLongTheStartScreenWaited) {
    // Slow easing of 0.02 per step keeps the idle waits distinct: one step barely moves the
    // multiplier, while 500 bring it practically to 0.5.
    manager->speedLerp = 1.0f;
    for (int idleSteps : {0, 1, 50, 500}) {
        SCOPED_TRACE(::testing::Message() << idleSteps << " idle steps");
        Events::Reset.Call();
        for (int i = 0; i < idleSteps; ++i) StepAt(kFarBehind, kFarBehind);
        Events::GameStarted.Call();
        // The middle of 0.9 and 1.3, set by the start event itself before any step. The step after
        // it then eases to 1.104.
        EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.1f);
        StepAt(kFarBehind, kFarBehind);
        EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.1f + (1.3f - 1.1f) * 0.02f);
    }
}

// A road patch sets the player's multiplier; the opponent's pace is its driver's alone, so the
// rival never lurches when it rolls over one.
TEST_F(OpponentManagerTest, ARoadSpeedPatchLeavesTheOpponentsPaceToItsDriver) {
    Platform::SceneObject& patch = scene.CreateObject("SlowPatch");
    patch.GetTransform().SetPosition({kFarBehind, 0.0f, 0.0f});
    Platform::BoxCollider2D::Def def;
    def.size = {4.0f, 10.0f};
    patch.AddComponent<Platform::BoxCollider2D>(def);
    auto& trigger = patch.AddComponent<Velomire::CharacterSpeedMultiplierTrigger>();
    // Differs from all of the opponent's targets, so a patch that did affect it would show up in
    // the multiplier.
    trigger.speedMultiplier = 0.3f;
    trigger.OnValidate();

    Events::GameStarted.Call();
    // Both wheels first stand 20 units before the patch, which reaches only 2 units to either side
    // of its centre, so that the next step is a real entry into the trigger.
    StepAt(kFarBehind - 20.0f, kFarBehind - 20.0f);
    ASSERT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.3f);
    // The patch acts in the physics after the driver's step: look straight after the entry.
    StepAt(kFarBehind, kFarBehind);
    EXPECT_FLOAT_EQ(Opponent().GetSpeedMutliplier(), 1.3f) << "the opponent rolled through the patch";
    EXPECT_FLOAT_EQ(player.character->GetSpeedMutliplier(), 0.3f) << "the player rolled through the patch";
}

// Runs on the same wheels and distances, but with all three targets at 1.0, so that the minimum
// and maximum of the range coincide.
class OpponentEqualTargetsTest : public OpponentManagerTest {
protected:
    void SetUp() override { Build(1.0f, 1.0f, 1.0f, 1000.0f); }
};

TEST_F(OpponentEqualTargetsTest, AnEmptyMultiplierRangeGivesTheMiddleScaleInsteadOfDividingByZero) {
    EXPECT_FLOAT_EQ(OpponentManager::Remap(1.1f, 0.9f, 1.3f, 0.0f, 1.0f), 0.5f);
    // (2.0 - 0.9) / 0.4 = 2.75, so a caller that needs a bounded result has to limit it itself.
    EXPECT_FLOAT_EQ(OpponentManager::Remap(2.0f, 0.9f, 1.3f, 0.0f, 1.0f), 2.75f) << "no clamping";
    Events::GameStarted.Call();
    StepAt(kFarBehind, kFarBehind);
    EXPECT_EQ(Scale(), 0.5f);
    Events::Reset.Call();
    StepAt(kFarBehind, kFarBehind);
    EXPECT_EQ(Scale(), 0.5f) << "every multiplier, idle's 0.5 too, maps to the middle";
    // A division by the zero width would give an infinite or NaN scale, which could carry on into
    // the collider's radius.
    EXPECT_TRUE(std::isfinite(opponent.collider->GetRadius()));
}

}  // namespace
