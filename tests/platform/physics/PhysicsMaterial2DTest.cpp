/*
 * Slides boxes and drops a ball to check that friction and bounciness from a material take effect
 * in the simulation. The first test shares one material between two sliders and edits it while
 * both are in contact with their floors, so the change has to reach existing contacts as well as
 * the colliders. The second swaps a ball's material after creation, measures its rebound, and then
 * checks that refused values leave the old ones in place.
 */
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"

#include "PhysicsTestScene.h"

#include <cmath>
#include <memory>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsScene;

class PhysicsMaterial2DTest : public PhysicsScene {
protected:
    // The material goes into the collider's definition, so it applies from the first contact on.
    // The box is 0.5 m high, so y must be 0.25 above a floor's top for the slider to start at rest
    // on it.
    RigidBody2D& AddSlider(const std::string& name, float y, std::shared_ptr<PhysicsMaterial2D> material) {
        SceneObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition({0.0f, y, 0.0f});
        RigidBody2D& body = o.AddComponent<RigidBody2D>();
        BoxCollider2D::Def def;
        def.size = {0.5f, 0.5f};
        def.collider.material = std::move(material);
        o.AddComponent<BoxCollider2D>(def);
        return body;
    }
};

TEST_F(PhysicsMaterial2DTest, ChangingASharedMaterialReachesEveryColliderAndItsLiveContacts) {
    auto ice = std::make_shared<PhysicsMaterial2D>(0.0f, 0.0f);
    // Two floors far apart so the sliders never meet; both floors are frictionless too.
    for (float y : {0.0f, 10.0f}) {
        SceneObject& floor = scene.CreateObject("floor" + std::to_string(static_cast<int>(y)));
        // The floor is 1 m thick, so a centre 0.5 below y puts its top exactly at y.
        floor.GetTransform().SetPosition({0.0f, y - 0.5f, 0.0f});
        BoxCollider2D::Def def;
        def.size = {400.0f, 1.0f};
        def.collider.material = ice;
        floor.AddComponent<BoxCollider2D>(def);
    }
    auto shared = std::make_shared<PhysicsMaterial2D>(0.0f, 0.0f);
    RigidBody2D& a = AddSlider("a", 0.25f, shared);
    RigidBody2D& b = AddSlider("b", 10.25f, shared);
    auto rubber = std::make_shared<PhysicsMaterial2D>(1.0f, 0.0f);
    auto& floorCollider = *scene.Find("floor0")->GetComponent<BoxCollider2D>();
    auto& upperCollider = *scene.Find("floor10")->GetComponent<BoxCollider2D>();
    Step(10);
    a.SetLinearVelocity({5.0f, 0.0f});
    b.SetLinearVelocity({5.0f, 0.0f});
    Step(25);
    ASSERT_NEAR(a.GetLinearVelocity().x, 5.0f, 0.01f) << "nothing slows a slider on ice";
    ASSERT_NEAR(b.GetLinearVelocity().x, 5.0f, 0.01f);
    // Counts the colliders using the material, here those of a and b; the test's own shared_ptr is
    // not a user.
    EXPECT_EQ(shared->GetUserCount(), 2);

    // Mixed friction is sqrt(fa * fb): give the floors friction too, then raise the shared material.
    floorCollider.SetSharedMaterial(rubber);
    // The floors now have friction 1 and the sliders 0, and sqrt(1 * 0) is still 0, so the speed
    // must not change yet.
    upperCollider.SetSharedMaterial(rubber);
    Step(5);
    EXPECT_NEAR(a.GetLinearVelocity().x, 5.0f, 0.01f) << "the sliders' own friction is still 0";
    shared->SetFriction(1.0f);
    // Friction is now sqrt(1 * 1) = 1. Braking at about 9.8 m/s², a slider at 5 m/s stops in
    // roughly half a second, or 26 steps, so 100 leave ample room.
    Step(100);
    EXPECT_NEAR(a.GetLinearVelocity().x, 0.0f, 0.01f) << "the live contact of a kept its old friction";
    EXPECT_NEAR(b.GetLinearVelocity().x, 0.0f, 0.01f) << "the second user of the material was missed";
    EXPECT_FLOAT_EQ(a.GetObject().GetComponent<BoxCollider2D>()->GetFriction(), 1.0f);
}

TEST_F(PhysicsMaterial2DTest, BouncinessDecidesTheReboundAndBadValuesAreRefused) {
    AddChain("road", {{10.0f, 0.0f}, {-10.0f, 0.0f}});
    auto material = std::make_shared<PhysicsMaterial2D>(0.4f, 1.0f);
    RigidBody2D& ball = AddBall("ball", {0.0f, 3.0f, 0.0f}, 0.25f);
    ball.GetObject().GetComponent<CircleCollider2D>()->SetSharedMaterial(material);
    float highest = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
        Step();
        // Upward speed appears only after the ball has hit the road. Without this flag the
        // starting height of 3 would be taken as the highest point and the check would pass with
        // no bounce at all.
        if (ball.GetLinearVelocity().y > 1.0f) bounced = true;
        if (bounced) highest = std::max(highest, ball.GetPosition().y);
    }
    EXPECT_GT(highest, 2.5f) << "an elastic ball climbs back near its drop height";

    PhysicsTest::ErrorCapture capture;
    // A negative and a NaN value must each log one error and leave the stored 0.4 and 1.0 as they
    // were.
    material->SetFriction(-1.0f);
    material->SetBounciness(std::nanf(""));
    EXPECT_EQ(capture.errors.size(), 2u);
    EXPECT_FLOAT_EQ(material->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(material->GetBounciness(), 1.0f);
}

}  // namespace
