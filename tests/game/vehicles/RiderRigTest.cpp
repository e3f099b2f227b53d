/*
 * Steps a player wheel rig through physics and checks how the rider's parts follow it: the seat
 * and frame mesh take their pose from the wheel scale, the frame travels with the wheel without
 * rotating, the feet end up on the pedals, and a reset stops the chassis. Every test works on the
 * one wheel that SetUp builds, on top of the scene and systems of the shared fixture. Poses are
 * read after frames have run, because the rig is updated by them, while the reset test reads the
 * body straight after the event.
 */
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterAttachecBodyFix.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/Frame.h"
#include "game/vehicles/Person.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Seat.h"

#include "framework/events/Events.h"

#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include "VehicleTestScene.h"

#include <cmath>

namespace {

using Quarnix::Events;
using VehicleTest::kRoadTop;
using Velomire::WheelRigBuilder;

class RiderRigTest : public VehicleTest::VehicleScene {
protected:
    void SetUp() override { rig = AddWheel(WheelRigBuilder::Role::Player); }

    Platform::SkinnedMeshRenderer& FrameMesh() const { return *rig.frame->skinnedMeshRenderer; }

    WheelRigBuilder::Rig rig;
};

float Distance(Platform::Vector3 a, Platform::Vector3 b) { return Platform::Vector3::Distance(a, b); }

TEST_F(RiderRigTest, TheSeatSlidesAndTheFrameMorphsWithTheScaleKeptWithinTheirRange) {
    const Platform::Vector3 start = rig.seat->startPosition;
    const Platform::Vector3 end = rig.seat->endPosition;
    ASSERT_GT(end.y, start.y) << "the big wheel's seat is higher";
    struct Case {
        float scale;
        float seatT;
        float frameWeight;
    };
    // The last two rows lie outside 0 to 1: scale 2 must give the same pose as 1, and scale -1 the
    // same as 0. Blend weights run to 100, so scale 0.5 expects the seat halfway and a weight of
    // 50.
    for (Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 50.0f}, Case{1.0f, 1.0f, 100.0f}, Case{2.0f, 1.0f, 100.0f},
                   Case{-1.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale);
        rig.scaler->SetScale(c.scale);
        Step();
        Platform::Vector3 seat = rig.seat->GetTransform().GetLocalPosition();
        EXPECT_NEAR(Distance(seat, Platform::Vector3::Lerp(start, end, c.seatT)), 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(FrameMesh().GetBlendShapeWeight(0), c.frameWeight);
    }
}

TEST_F(RiderRigTest, TheFrameFollowsTheRollingWheelWithoutTurningAndTheFeetStayOnThePedals) {
    AddRoad(-10.0f, 300.0f);
    AddConfigured<Velomire::PlayerManager>("PlayerManager",
                                           [this](Velomire::PlayerManager& m) { m.player = rig.character; });
    Events::Reset.Call();
    // Lets the wheel settle after the reset, so the rotation taken next is a steady reference for
    // the check after the roll.
    Step(5);
    const Platform::Quaternion frameRotation = rig.frame->GetTransform().GetRotation();
    Events::GameStarted.Call();
    float turned = 0.0f;
    float previous = rig.body->GetRotation();
    // Adds up absolute differences per step, so rolling either way counts. It stops past 400
    // degrees, a little over the full turn required, or after 400 steps, which is 8 s at 0.02 s
    // each.
    for (int i = 0; i < 400 && turned < 400.0f; ++i) {
        Step();
        float now = rig.body->GetRotation();
        turned += std::fabs(now - previous);
        previous = now;
    }
    ASSERT_GE(turned, 360.0f) << "the wheel should have made a full turn";
    runner.RunFrames(1);
    Platform::Quaternion after = rig.frame->GetTransform().GetRotation();
    // A quaternion and its negative describe the same rotation, so the dot product is compared by
    // its absolute value; 1 means no turn.
    EXPECT_NEAR(std::fabs(Platform::Quaternion::Dot(after, frameRotation)), 1.0f, 1e-5f) << "the frame does not spin";
    Platform::Vector3 wheel = rig.character->GetTransform().GetPosition();
    EXPECT_LT(Distance(rig.frame->GetTransform().GetPosition(), wheel + rig.frame->offset), 1e-4f);

    // The animator's pass has pulled both feet onto their pedals.
    Platform::SceneObject* leftFoot = rig.root->FindChild("LeftFoot");
    Platform::SceneObject* rightFoot = rig.root->FindChild("RightFoot");
    ASSERT_NE(leftFoot, nullptr);
    ASSERT_NE(rightFoot, nullptr);
    EXPECT_LT(Distance(leftFoot->GetTransform().GetPosition(), rig.person->leftLeg->GetPosition()), 0.02f);
    EXPECT_LT(Distance(rightFoot->GetTransform().GetPosition(), rig.person->rightLeg->GetPosition()), 0.02f);
}

TEST_F(RiderRigTest, AResetCalmsTheChassisWithoutMovingIt) {
    Step(3);
    rig.chassisBody->SetLinearVelocity({4.0f, -2.0f});
    rig.chassisBody->SetAngularVelocity(90.0f);
    // No step runs between this reading and the checks, so a change in velocity or position can
    // come only from the reset itself.
    const Platform::Vector2 position = rig.chassisBody->GetPosition();
    Events::Reset.Call();
    EXPECT_EQ(rig.chassisBody->GetLinearVelocity(), Platform::Vector2(0.0f, 0.0f));
    EXPECT_EQ(rig.chassisBody->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(rig.chassisBody->GetPosition(), position);
}

}  // namespace
