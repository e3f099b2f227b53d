/*
 * Drives wheel rigs along a flat road and checks that the joint holds through radius changes,
 * motor switches and the loss of its chassis. The scene tests set up a rig, run steps of 0.02 s to
 * get it moving, change one thing, and step again before measuring. The last test needs no scene:
 * it constructs joints from spoilt definitions and reads the captured error lines.
 */
#include "PhysicsTestScene.h"

#include <cmath>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsScene;

class WheelJoint2DTest : public PhysicsScene {};

TEST_F(WheelJoint2DTest, RadiusChangesKeepTheJointOnTheWheelCentreAndTheRigTogether) {
    AddChain("road", {{100.0f, 0.0f}, {-20.0f, 0.0f}});
    PhysicsTest::WheelRig rig = AddWheel("wheel", {0.0f, 1.3f, 0.0f}, 0.5f);
    rig.joint->SetUseMotor(true);
    rig.joint->SetMotorSpeed(10.0f);
    Step(20);
    // Read while the radius is still 0.5, as the base for the mass comparison at the end.
    float smallMass = rig.wheelBody->GetMass();

    for (int i = 0; i < 150; ++i) {
        float t = static_cast<float>(i) / 150.0f;
        // Half a sine wave: the radius grows from 0.5 to 1.2 at i = 75 and is back near 0.5 at the
        // end, changing before every step.
        rig.circle->SetRadius(0.5f + 0.7f * std::sin(t * 3.14159f));
        Step();
        Vector2 centre = rig.wheelBody->GetPosition();
        Vector2 anchor = rig.joint->GetWorldAnchor();
        ASSERT_NEAR(anchor.x, centre.x, 1e-4f) << "step " << i;
        ASSERT_NEAR(anchor.y, centre.y, 1e-4f) << "step " << i;
        ASSERT_TRUE(rig.joint->IsConnected());
        Vector2 onChassis = rig.joint->GetConnectedWorldAnchor();
        ASSERT_LT((onChassis - anchor).Length(), 0.3f) << "the chassis came loose from the wheel at step " << i;
        ASSERT_GT(centre.y, rig.circle->GetRadius() - 0.1f) << "the growing wheel sank into the road";
    }
    rig.circle->SetRadius(1.0f);
    Step(30);
    EXPECT_NEAR(rig.wheelBody->GetPosition().y, 1.0f, 0.08f) << "the wheel should rest on its new radius";
    // Doubling the radius from 0.5 to 1.0 makes the area, and so the mass, four times as large.
    EXPECT_NEAR(rig.wheelBody->GetMass(), smallMass * 4.0f, smallMass * 0.01f) << "mass follows the area";
}

TEST_F(WheelJoint2DTest, MotorOffCoastsAndAZeroSpeedMotorBrakes) {
    AddChain("road", {{200.0f, 0.0f}, {-20.0f, 0.0f}});
    PhysicsTest::WheelRig coasting = AddWheel("coasting", {0.0f, 0.5f, 0.0f}, 0.5f);
    PhysicsTest::WheelRig braking = AddWheel("braking", {0.0f, 0.5f, 1.0f}, 0.5f);
    braking.wheel->SetLayer(3);
    coasting.wheel->SetLayer(4);
    // Both wheels start at the same x and y and differ only in z, which does not separate them in
    // a 2D world. Without this they would push each other.
    world.SetLayerCollision(3, 4, false);
    for (PhysicsTest::WheelRig* rig : {&coasting, &braking}) {
        rig->joint->SetUseMotor(true);
        rig->joint->SetMotorSpeed(30.0f);
    }
    Step(100);
    float cruising = coasting.wheelBody->GetLinearVelocity().x;
    // At radius 0.5 a motor speed of 30 allows up to 15 m/s. The wheel must be well under way
    // here, or the loss of 3 m/s expected below would mean little.
    ASSERT_GT(cruising, 5.0f);

    coasting.joint->SetUseMotor(false);
    EXPECT_FALSE(coasting.joint->IsUsingMotor());
    // The motor stays on with a target of zero, so it works against the turning; switching it off,
    // as for the other wheel, removes its torque.
    braking.joint->SetMotorSpeed(0.0f);
    Step(50);
    EXPECT_GT(coasting.wheelBody->GetLinearVelocity().x, cruising * 0.8f) << "a wheel without motor rolls on";
    EXPECT_NEAR(braking.joint->GetJointSpeed(), 0.0f, 0.5f) << "a zero-speed motor stops the wheel turning";
    // Locked, the wheel skids: friction 0.4 takes about 0.4 g, some 3.9 m/s in the second.
    EXPECT_LT(braking.wheelBody->GetLinearVelocity().x, cruising - 3.0f);
}

TEST_F(WheelJoint2DTest, DestroyingTheChassisLetsTheWheelGoWithoutPinningItToTheWorld) {
    AddChain("road", {{100.0f, 0.0f}, {-20.0f, 0.0f}});
    PhysicsTest::WheelRig rig = AddWheel("wheel", {0.0f, 0.5f, 0.0f}, 0.5f);
    rig.joint->SetUseMotor(true);
    rig.joint->SetMotorSpeed(20.0f);
    Step(30);
    ASSERT_TRUE(rig.joint->IsConnected());

    scene.Destroy(*rig.chassis);
    Step(2);
    EXPECT_FALSE(rig.joint->IsConnected());
    EXPECT_EQ(rig.joint->GetConnectedBody(), nullptr);
    float x = rig.wheelBody->GetPosition().x;
    rig.wheelBody->SetLinearVelocity({5.0f, 0.0f});
    Step(25);
    // At 5 m/s, 25 steps or 0.5 s would cover 2.5 m, so 1 m leaves room for losses but not for a
    // pinned wheel.
    EXPECT_GT(rig.wheelBody->GetPosition().x, x + 1.0f) << "the wheel rolls free, it is not held in place";

    SceneObject& newChassis = scene.CreateObject("spare chassis");
    newChassis.GetTransform().SetPosition(rig.wheel->GetTransform().GetPosition());
    RigidBody2D::Def def;
    def.fixedRotation = true;
    rig.joint->SetConnectedBody(&newChassis.AddComponent<RigidBody2D>(def));
    EXPECT_TRUE(rig.joint->IsConnected());
}

}  // namespace

TEST(WheelJoint2DDef, AFieldTheJointCannotUseIsRefusedAndKeepsThePlainValue) {
    const WheelJoint2D::Def plain;
    struct Case {
        const char* name;
        void (*spoil)(WheelJoint2D::Def&);
        const char* mentions;
    };
    const Case cases[] = {
        {"negative frequency", [](WheelJoint2D::Def& d) { d.frequency = -2.0f; }, "suspension frequency"},
        {"endless frequency", [](WheelJoint2D::Def& d) { d.frequency = INFINITY; }, "suspension frequency"},
        {"negative torque", [](WheelJoint2D::Def& d) { d.maxMotorTorque = -5.0f; }, "maximum motor torque"},
        {"zero axis",
         [](WheelJoint2D::Def& d) {
             d.axis = {0.0f, 0.0f};
         },
         "suspension axis"},
    };
    for (const Case& c : cases) {
        // Must exist before the joint is constructed, because it collects errors only while alive.
        // A new one for each row keeps the count at one.
        PhysicsTest::ErrorCapture capture;
        WheelJoint2D::Def def;
        def.frequency = 7.0f;
        def.maxMotorTorque = 250.0f;
        c.spoil(def);
        const WheelJoint2D joint(def);
        ASSERT_EQ(capture.errors.size(), 1u) << c.name;
        EXPECT_NE(capture.errors[0].find(c.mentions), std::string::npos) << capture.errors[0];
        EXPECT_NE(capture.errors[0].find("(at platform/physics/WheelJoint2D.cpp:"), std::string::npos)
            << capture.errors[0];
        // Works out from the definition which field the row spoilt. With torque -5 the joint must
        // report the plain torque but keep frequency 7; the zero axis row must keep both 7 and
        // 250.
        const bool frequencySpoilt = def.frequency != 7.0f;
        const bool torqueSpoilt = def.maxMotorTorque != 250.0f;
        EXPECT_EQ(joint.GetSuspensionFrequency(), frequencySpoilt ? plain.frequency : 7.0f) << c.name;
        EXPECT_EQ(joint.GetMaxMotorTorque(), torqueSpoilt ? plain.maxMotorTorque : 250.0f) << c.name;
    }
}
