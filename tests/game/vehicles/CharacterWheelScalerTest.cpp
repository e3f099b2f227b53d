/*
 * Drives a wheel rig's scaler directly and reads back what each application writes to the joint,
 * collider, tire, renderer and shared physics material. Every test builds its wheels from
 * WheelRigBuilder values, so expectations are computed from the same start and end settings that
 * the scaler interpolates between. SetScale applies a whole setting at once, including the motor
 * speed, which also depends on the speed the joint already has. For that reason the motor tests
 * write the joint first and apply the scale afterwards.
 */
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"

#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include "VehicleTestScene.h"

#include <cmath>
#include <memory>

namespace {

using VehicleTest::kStep;
using Velomire::CharacterWheelScaler;
using Velomire::WheelRigBuilder;

class CharacterWheelScalerTest : public VehicleTest::VehicleScene {};

// One SetScale call with its expected outcome. The scale can lie outside 0 to 1 while t is the
// same number held within that range, so 2 gives t = 1 and -1 gives t = 0.
struct ScaleCase {
    float scale;
    /// Where every interpolated value lands: 0 start, 1 end.
    float t;
    // Equals 100 × t, as the shape weight runs from 0 to 100: a scale of 0.25 gives 25.
    float blendWeight;
};

TEST_F(CharacterWheelScalerTest, AScaleSetsEverySizeValueAndTheDrawnShapeBetweenTheTwoSettings) {
    auto shared = std::make_shared<Platform::PhysicsMaterial2D>();
    WheelRigBuilder::Values playerValues = WheelValues(WheelRigBuilder::Role::Player);
    // Both wheels get the same material object, so a friction written through one collider must
    // show on the other.
    playerValues.material = shared;
    WheelRigBuilder::Values opponentValues = WheelValues(WheelRigBuilder::Role::Opponent);
    opponentValues.material = shared;
    WheelRigBuilder::Rig player = AddWheel(playerValues);
    WheelRigBuilder::Rig opponent = AddWheel(opponentValues);
    const CharacterWheelScaler::Settings& a = playerValues.startState;
    const CharacterWheelScaler::Settings& b = playerValues.endState;
    auto lerp = [](float x, float y, float t) { return x + (y - x) * t; };

    for (ScaleCase c : {ScaleCase{0.0f, 0.0f, 0.0f}, ScaleCase{0.25f, 0.25f, 25.0f}, ScaleCase{1.0f, 1.0f, 100.0f},
                        ScaleCase{2.0f, 1.0f, 100.0f}, ScaleCase{-1.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale);
        player.scaler->SetScale(c.scale);
        // The scaler reports the scale exactly as it was passed, even 2 or -1; only the values
        // derived from it stop at the two settings.
        EXPECT_EQ(player.scaler->GetScale(), c.scale);
        EXPECT_FLOAT_EQ(player.wheelRenderer->GetBlendShapeWeight(0), c.blendWeight);
        EXPECT_FLOAT_EQ(player.collider->GetRadius(), lerp(a.colliderRadius, b.colliderRadius, c.t));
        EXPECT_FLOAT_EQ(player.joint->GetMaxMotorTorque(), lerp(a.maxMotorTorque, b.maxMotorTorque, c.t));
        EXPECT_FLOAT_EQ(player.tire->radius, lerp(a.radius, b.radius, c.t));
        EXPECT_FLOAT_EQ(player.tire->minRadius, lerp(a.minRadius, b.minRadius, c.t));
        EXPECT_FLOAT_EQ(player.tire->rayLength, lerp(a.rayLength, b.rayLength, c.t));
        // The material object itself changes, so the other wheel sharing it sees the values too.
        for (const WheelRigBuilder::Rig* rig : {&player, &opponent}) {
            EXPECT_FLOAT_EQ(rig->collider->GetFriction(), lerp(a.friction, b.friction, c.t));
            EXPECT_FLOAT_EQ(rig->collider->GetBounciness(), lerp(a.bounciness, b.bounciness, c.t));
        }
    }
    // The player's scale is still -1 here and is not touched. Its friction is read from the shared
    // material, which the opponent's call has just written.
    opponent.scaler->SetScale(0.0f);
    EXPECT_FLOAT_EQ(player.collider->GetFriction(), a.friction) << "the last application wins";
}

TEST_F(CharacterWheelScalerTest, ARelativeChangeMovesByScaleLerpAndStaysWithinZeroAndOne) {
    WheelRigBuilder::Rig rig = AddWheel(WheelRigBuilder::Role::Player);
    struct Case {
        float from;
        float input;
        float expected;
    };
    // The input is multiplied by 0.002 and added, then the sum is held within 0 to 1. From 0.5,
    // 100 adds 0.2 and gives 0.7; from 0.9 the same input would reach 1.1 and ends at 1. Unlike
    // SetScale, a relative change therefore never stores a scale outside the range.
    for (Case c : {Case{0.5f, 100.0f, 0.7f}, Case{0.5f, -100.0f, 0.3f}, Case{1.0f, 50.0f, 1.0f},
                   Case{0.0f, -50.0f, 0.0f}, Case{0.9f, 100.0f, 1.0f}}) {
        rig.scaler->SetScale(c.from);
        rig.scaler->ChangeScale(c.input);
        EXPECT_FLOAT_EQ(rig.scaler->GetScale(), c.expected) << "from " << c.from << " by " << c.input;
    }
}

TEST_F(CharacterWheelScalerTest, AHigherTargetSpeedIsTakenAtOnceALowerOrEqualOneDecaysAndTheMotorFlagStays) {
    WheelRigBuilder::Rig rig = AddWheel(WheelRigBuilder::Role::Player);
    // At scale 1 the target is endState.motorSpeed (20) × the multiplier.
    struct Case {
        float current;
        float multiplier;
        float speedDecreaseLerp;
        float expected;
    };
    // The fourth row has a factor of 60 × step, which is 1.2 for a step of 0.02 s. Held at 1 it
    // lands on 20; unlimited it would overshoot to 18. In the last row the target 0 is above -5,
    // so it counts as the higher speed and is taken without decay.
    const Case cases[] = {
        {10.0f, 1.0f, 2.0f, 20.0f},                                   // higher: at once
        {30.0f, 1.0f, 2.0f, 30.0f + (20.0f - 30.0f) * 2.0f * kStep},  // lower: a fraction per step
        {20.0f, 1.0f, 2.0f, 20.0f},                                   // equal: the lower branch, unchanged
        {30.0f, 1.0f, 60.0f, 20.0f},                                  // decay factor ≥ 1: reached in one step
        {15.0f, 0.0f, 2.0f, 15.0f - 15.0f * 2.0f * kStep},            // multiplier 0 brakes a forward motor
        {-5.0f, 0.0f, 2.0f, 0.0f},                                    // and stops a backward one at once
    };
    for (const Case& c : cases) {
        for (bool motorOn : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "current " << c.current << ", multiplier " << c.multiplier
                                              << ", decrease " << c.speedDecreaseLerp << ", motor " << motorOn);
            // The rate, multiplier and current joint speed must all be in place before SetScale,
            // which reads them to work out the new motor speed. Setting the joint again for each
            // case also removes the result of the previous one.
            rig.scaler->speedDecreaseLerp = c.speedDecreaseLerp;
            rig.scaler->speedMutliplier = c.multiplier;
            rig.joint->SetMotorSpeed(c.current);
            rig.joint->SetUseMotor(motorOn);
            rig.scaler->SetScale(1.0f);
            EXPECT_FLOAT_EQ(rig.joint->GetMotorSpeed(), c.expected);
            EXPECT_EQ(rig.joint->IsUsingMotor(), motorOn) << "applying a scale never switches the motor";
        }
    }
}

TEST_F(CharacterWheelScalerTest, NoApplicationAsksTheMotorForMoreThanTheWheelCanTurnInOneStep) {
    AddRoad(-10.0f, 400.0f);
    WheelRigBuilder::Rig rig = AddWheel(WheelRigBuilder::Role::Player);
    Place(rig, {0.0f, VehicleTest::kRoadTop + 0.35f, 0.0f});
    // Content would refuse such a wheel; the scaler must still keep the joint below the cap.
    rig.scaler->startState.motorSpeed = 400.0f;
    rig.scaler->speedMutliplier = 1.5f;
    // The cap is 0.9 of a quarter turn per step, in radians per second: about 70.7 for a step of
    // 0.02 s. The wheel asks for 400 × 1.5 = 600, far above it.
    const float cap = CharacterWheelScaler::GetMaxMotorSpeed(kStep);
    ASSERT_NEAR(cap, 0.9f * 0.5f * 3.14159265f / kStep, 1e-3f);

    rig.joint->SetUseMotor(true);
    float fastest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        // Scale 0 selects startState, whose motor speed was raised above. The assertion follows
        // directly, before the physics step can use the speed.
        rig.scaler->SetScale(0.0f);
        ASSERT_LE(rig.joint->GetMotorSpeed(), cap);
        Step();
        // The body reports degrees per second while the motor speed is in radians per second,
        // hence the conversion. The absolute value makes the check independent of the direction of
        // rotation.
        fastest = std::max(fastest, std::fabs(rig.body->GetAngularVelocity()) * 3.14159265f / 180.0f);
    }
    EXPECT_GT(fastest, 0.8f * cap) << "the small wheel should spin up to near the cap";
    EXPECT_LE(fastest, cap * 1.01f);

    // The target becomes -600, which is lower than the current 0 and so takes the decaying branch.
    // The rate of 1000 makes the factor per step more than 1, so a single application goes all the
    // way and only the cap limits it.
    rig.scaler->speedMutliplier = -1.5f;
    rig.joint->SetMotorSpeed(0.0f);
    rig.scaler->speedDecreaseLerp = 1000.0f;
    rig.scaler->SetScale(0.0f);
    EXPECT_FLOAT_EQ(rig.joint->GetMotorSpeed(), -cap) << "backwards is capped the same way";
}

}  // namespace
