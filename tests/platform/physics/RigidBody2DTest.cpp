/*
 * Puts 2D bodies into a small physics scene, changes them through transform or body calls, and
 * checks the outcome: teleporting a jointed rig, velocity units, kinematic switching, forces
 * against mass, and refused settings. A test builds its bodies with the fixture's helpers and
 * calls Step to advance time by 0.02 s a step. Several checks read the body before stepping,
 * because a teleport, an impulse or a refused value must show at once.
 */
#include "platform/physics/BoxCollider2D.h"

#include "PhysicsTestScene.h"

#include <cmath>
#include <limits>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsScene;

class RigidBody2DTest : public PhysicsScene {};

TEST_F(RigidBody2DTest, SettingTheTransformTeleportsTheBodyAndTheBodiesOfItsChildren) {
    AddChain("road", {{50.0f, 0.0f}, {-50.0f, 0.0f}});
    PhysicsTest::WheelRig rig = AddWheel("wheel", {0.0f, 0.5f, 0.0f}, 0.5f);
    rig.joint->SetUseMotor(true);
    rig.joint->SetMotorSpeed(20.0f);
    Step(60);
    Vector2 wheelBefore = rig.wheelBody->GetPosition();
    Vector2 offset = rig.chassisBody->GetPosition() - wheelBefore;
    float speed = rig.wheelBody->GetLinearVelocity().x;
    ASSERT_GT(wheelBefore.x, 2.0f);

    rig.wheel->GetTransform().SetPosition({-20.0f, 3.0f, 1.0f});

    // Read before the next Step, so the body must already have followed the transform rather than
    // catch up during simulation.
    EXPECT_NEAR(rig.wheelBody->GetPosition().x, -20.0f, 1e-4f);
    EXPECT_NEAR(rig.wheelBody->GetPosition().y, 3.0f, 1e-4f);
    Vector2 chassisNow = rig.chassisBody->GetPosition();
    EXPECT_NEAR(chassisNow.x - rig.wheelBody->GetPosition().x, offset.x, 1e-3f) << "the chassis came along";
    EXPECT_NEAR(chassisNow.y - rig.wheelBody->GetPosition().y, offset.y, 1e-3f);
    EXPECT_NEAR(rig.wheelBody->GetLinearVelocity().x, speed, 1e-4f) << "a teleport keeps the velocity";

    Step();
    EXPECT_NEAR(rig.wheel->GetTransform().GetPosition().z, 1.0f, 1e-6f) << "physics keeps the depth lane";
    // The rig goes on rolling during that one step, so x is only held to within 0.5 of the
    // teleport target.
    EXPECT_LT(std::fabs(rig.wheel->GetTransform().GetPosition().x + 20.0f), 0.5f);
    EXPECT_NEAR(rig.chassis->GetTransform().GetEulerAngles().z, 0.0f, 0.01f)
        << "the fixed-rotation chassis stays level under its rolling parent";
}

TEST_F(RigidBody2DTest, VelocitiesUseMetresAndDegreesPerSecondAndKinematicBodiesIgnoreGravity) {
    RigidBody2D& body = AddBall("ball", {0.0f, 0.0f, 0.0f}, 0.5f);
    body.SetGravityScale(0.0f);
    body.SetAngularVelocity(90.0f);
    body.SetLinearVelocity({1.0f, 0.0f});
    Step(50);  // one second
    EXPECT_NEAR(body.GetRotation(), 90.0f, 0.5f);
    EXPECT_NEAR(body.GetTransform().GetEulerAngles().z, 90.0f, 0.5f);
    EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-3f);

    body.SetGravityScale(1.0f);
    body.SetKinematic(true);
    body.SetLinearVelocity({0.0f, 0.0f});
    Step(25);
    EXPECT_NEAR(body.GetPosition().y, 0.0f, 1e-5f);
    body.SetKinematic(false);
    // Half a second of free fall covers about 1.2 m, well past the 0.5 asked for.
    Step(25);
    EXPECT_LT(body.GetPosition().y, -0.5f) << "dynamic again, it falls";
}

TEST_F(RigidBody2DTest, ForcesAndImpulsesChangeMomentumByMass) {
    RigidBody2D& body = AddBall("ball", {0.0f, 0.0f, 0.0f}, 0.5f);
    body.SetGravityScale(0.0f);
    body.SetMass(2.0f);
    EXPECT_NEAR(body.GetMass(), 2.0f, 1e-5f);
    body.AddForce({4.0f, 0.0f}, RigidBody2D::ForceMode::Impulse);
    // Impulse 4 over mass 2 gives 2 m/s at once, without a step.
    EXPECT_NEAR(body.GetLinearVelocity().x, 2.0f, 1e-5f);
    body.AddForce({0.0f, 100.0f});
    Step();
    // A plain force acts over the step: 100 / 2 = 50 m/s², times 0.02 s, gives 1 m/s.
    EXPECT_NEAR(body.GetLinearVelocity().y, 100.0f / 2.0f * 0.02f, 1e-4f);
}

TEST_F(RigidBody2DTest, RefusesImpossibleSettingsWithOneErrorEachAndKeepsTheOldValue) {
    RigidBody2D& body = AddBall("ball", {0.0f, 0.0f, 0.0f}, 0.5f);
    PhysicsTest::ErrorCapture capture;
    body.SetLinearDamping(-1.0f);
    // NaN compares false with everything, so a bare less-than-zero check would let it through.
    body.SetAngularDamping(std::nanf(""));
    body.SetGravityScale(std::numeric_limits<float>::infinity());
    body.SetMass(-3.0f);
    ASSERT_EQ(capture.errors.size(), 4u);
    for (const std::string& e : capture.errors) EXPECT_NE(e.find("'ball'"), std::string::npos) << e;
    EXPECT_FLOAT_EQ(body.GetLinearDamping(), 0.0f);
    EXPECT_FLOAT_EQ(body.GetAngularDamping(), 0.0f);
    EXPECT_FLOAT_EQ(body.GetGravityScale(), 1.0f);
    // The mass still equals the circle's area, π × 0.5² ≈ 0.785, as it was before the refused
    // call.
    EXPECT_NEAR(body.GetMass(), 3.14159265f * 0.25f, 1e-4f);
}

}  // namespace
