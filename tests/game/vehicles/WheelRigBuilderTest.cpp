/*
 * Checks what WheelRigBuilder puts into a scene and when it declines to build. Valid values must
 * give a connected rig that rests on the road, ignores the other wheel and moves as a whole when
 * placed. Bad values, or a scene without the needed systems, must give a rig with a null root and
 * error lines that name the cause. Validate and Build are held to the same messages, apart from
 * the prefix in front of them.
 */
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/SphereCollider3D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/tween/TweenSystem.h"

#include "VehicleTestScene.h"

#include <string>
#include <vector>

namespace {

using VehicleTest::kRoadTop;
using Velomire::WheelRigBuilder;

class WheelRigBuilderTest : public VehicleTest::VehicleScene {};

TEST_F(WheelRigBuilderTest, BothWheelsShareTheRoadButPassThroughEachOther) {
    AddRoad(-20.0f, 200.0f);
    WheelRigBuilder::Rig player = AddWheel(WheelRigBuilder::Role::Player);
    WheelRigBuilder::Rig opponent = AddWheel(WheelRigBuilder::Role::Opponent);
    EXPECT_EQ(player.root->GetLayer(), Platform::Layers::Wheel);
    // Both wheels sit on one layer, so switching off that layer's collision with itself separates
    // them while each can still touch the road.
    EXPECT_FALSE(world.GetLayerCollision(Platform::Layers::Wheel, Platform::Layers::Wheel));
    EXPECT_NE(player.coinCatcher, nullptr) << "coins recognise the player";
    EXPECT_EQ(opponent.coinCatcher, nullptr);
    EXPECT_EQ(player.root->GetName(), "PlayerWheel");
    EXPECT_EQ(opponent.root->GetTransform().GetPosition().z, 1.0f) << "the opponent's lane";

    // Stacked in the same place, neither pushes the other: both settle on the road.
    for (const WheelRigBuilder::Rig* rig : {&player, &opponent}) {
        // At scale 1 the radius is 1, so a centre at kRoadTop + 1, which is 0, rests on the road.
        // Only z differs between the two, and 2D physics does not use it: if the wheels collided,
        // the full overlap would push them apart during the 60 steps, 1.2 s.
        Place(*rig, {0.0f, kRoadTop + 1.0f, rig == &player ? 0.0f : 1.0f});
        rig->character->SetWheelScale(1.0f);
    }
    Step(60);
    for (const WheelRigBuilder::Rig* rig : {&player, &opponent}) {
        EXPECT_NEAR(rig->body->GetPosition().x, 0.0f, 0.05f);
        EXPECT_NEAR(rig->body->GetPosition().y, kRoadTop + 1.0f, 0.05f);
        EXPECT_TRUE(rig->joint->IsConnected());
    }
}

TEST_F(WheelRigBuilderTest, PlacingTheWheelMovesItsWholeRig) {
    WheelRigBuilder::Rig rig = AddWheel(WheelRigBuilder::Role::Player);
    Step(5);
    rig.character->SetPosition(Platform::Vector3{30.0f, 4.0f, 0.0f});
    // Checked before any step, so SetPosition itself must have moved both bodies. If only one had
    // moved, the joint would be stretched over about 30 units.
    EXPECT_NEAR(rig.chassisBody->GetPosition().x, 30.0f, 1e-3f);
    EXPECT_NEAR(rig.body->GetPosition().x, 30.0f, 1e-3f);
    Step();
    // After one step, the joint's two anchor points must still almost coincide, which shows that
    // the move did not tear the rig.
    EXPECT_LT((rig.joint->GetConnectedWorldAnchor() - rig.joint->GetWorldAnchor()).Length(), 0.1f);
}

TEST_F(WheelRigBuilderTest, BadValuesAreReportedFieldByFieldAndBuildNothing) {
    struct Case {
        const char* what;
        // Spoils one field of a fresh, valid set of values, so the cases do not build on each
        // other and each must produce exactly one line.
        void (*spoil)(WheelRigBuilder::Values&);
        std::string line;
    };
    // For the motor case, 70.6858 rad/s over a 0.02 s step is about 1.414 rad, just below a
    // quarter turn of 1.571, while 90 rad/s would ask for 1.8 rad.
    const Case cases[] = {
        {"a collider with no size", [](WheelRigBuilder::Values& v) { v.startState.colliderRadius = -1.0f; },
         "wheel.json: startState.colliderRadius: is -1 (expected a radius above 0 in world units, e.g. 0.4)"},
        {"a motor faster than a step can turn", [](WheelRigBuilder::Values& v) { v.endState.motorSpeed = 90.0f; },
         "wheel.json: endState.motorSpeed: is 90 (expected rad/s of at most 70.6858 either way, below the per-step "
         "rotation cap)"},
        {"a bounciness beyond elastic", [](WheelRigBuilder::Values& v) { v.endState.bounciness = 1.5f; },
         "wheel.json: endState.bounciness: is 1.5 (expected 0 to 1)"},
        {"a negative decay rate", [](WheelRigBuilder::Values& v) { v.speedDecreaseLerp = -2.0f; },
         "wheel.json: speedDecreaseLerp: is -2 (expected a rate of 0 or more per second)"},
        {"a chassis without mass", [](WheelRigBuilder::Values& v) { v.chassisMass = 0.0f; },
         "wheel.json: chassisMass: is 0 (expected kg above 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WheelRigBuilder::Values values = WheelValues(WheelRigBuilder::Role::Player);
        c.spoil(values);
        Platform::ContentProblems problems;
        Platform::ContentReadContext context{"wheel.json", problems};
        EXPECT_FALSE(WheelRigBuilder::Validate(values, context));
        EXPECT_EQ(problems.lines, std::vector<std::string>{c.line});

        // Taken anew for each case, since the error list keeps growing through the loop and one
        // failed build must add exactly one line.
        const std::size_t roots = scene.GetRoots().size();
        const std::size_t errorsBefore = Errors().size();
        EXPECT_EQ(WheelRigBuilder::Build(scene, values).root, nullptr);
        EXPECT_EQ(scene.GetRoots().size(), roots) << "nothing was built";
        ASSERT_EQ(Errors().size(), errorsBefore + 1);
        // Build knows no file name, so the expected line is cut two characters past its first
        // colon: "wheel.json: chassisMass: is 0" becomes "chassisMass: is 0", which must appear
        // somewhere in the logged line.
        EXPECT_NE(Errors().back().find(c.line.substr(c.line.find(':') + 2)), std::string::npos) << Errors().back();
    }
    // The unspoiled values must pass without a problem, which ties the failures above to the
    // spoiled field alone.
    Platform::ContentProblems none;
    Platform::ContentReadContext context{"wheel.json", none};
    EXPECT_TRUE(WheelRigBuilder::Validate(WheelValues(WheelRigBuilder::Role::Opponent), context));
    EXPECT_TRUE(none.Empty());
}

// Works without the fixture, because that adds all the systems itself; this scene gets tweens and
// nothing else. The reset object is declared first so that it outlives the scene.
TEST(WheelRigBuilderSceneTest, AWheelNeedsTheGameSystemsInItsScene) {
    VehicleTest::StaticsReset statics;
    TestSupport::SceneRunner runner;
    runner.GetScene().AddSystem<Platform::TweenSystem>();
    std::vector<std::string> errors;
    Platform::Log::SetSink([&](Platform::LogLevel level, std::string_view line) {
        if (level == Platform::LogLevel::Error) errors.emplace_back(line);
    });
    WheelRigBuilder::Rig rig = WheelRigBuilder::Build(
        runner.GetScene(), VehicleTest::VehicleScene::WheelValues(WheelRigBuilder::Role::Player));
    // Detached before the checks, because the sink holds a reference to the local error list.
    Platform::Log::SetSink({});
    EXPECT_EQ(rig.root, nullptr);
    // All three absent systems must be reported by one call, in this order, rather than just the
    // first. The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "WheelRigBuilder 'PlayerWheel': scene: has no PhysicsWorld2D (expected one added before the "
                          "wheels are built)",
                          "WheelRigBuilder 'PlayerWheel': scene: has no TriggerSystem3D (expected one for the player's "
                          "coin catcher)",
                          "WheelRigBuilder 'PlayerWheel': scene: has no AnimatorSystem (expected one for the rider's "
                          "legs)"}));
}

}  // namespace
