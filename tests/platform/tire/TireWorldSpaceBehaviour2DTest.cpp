#include "platform/engine/Layers.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Platform::TireWorldSpaceBehaviour2D;
using Platform::Vector2;

/// A flat ground (top at y = 0) and a wheel body with its tire whose centre the test places.
class TireWorldSpaceBehaviour2DTest : public ::testing::Test {
protected:
    TireWorldSpaceBehaviour2DTest() {
        scene.AddSystem<Platform::PhysicsWorld2D>();
        AddBox("Ground", {0.0f, -1.0f}, {40.0f, 2.0f}, Platform::Layers::Road);
    }

    void AddBox(const char* name, Vector2 centre, Vector2 size, int layer) {
        Platform::SceneObject& o = scene.CreateObject(name);
        o.SetLayer(layer);
        Platform::BoxCollider2D::Def box;
        box.collider.offset = centre;
        box.size = size;
        o.AddComponent<Platform::BoxCollider2D>(box);
    }

    TireWorldSpaceBehaviour2D& AddTire(float centreY, float radius, float minRadius, float rayLength) {
        Platform::SceneObject& wheel = scene.CreateObject("Wheel");
        wheel.SetLayer(Platform::Layers::Wheel);
        wheel.GetTransform().SetPosition({0.0f, centreY, 0.0f});
        Platform::RigidBody2D::Def body;
        body.type = Platform::RigidBody2D::BodyType::Kinematic;
        wheel.AddComponent<Platform::RigidBody2D>(body);
        Platform::CircleCollider2D::Def circle;
        circle.radius = radius + rayLength;
        wheel.AddComponent<Platform::CircleCollider2D>(circle);
        auto& tire = wheel.AddComponent<TireWorldSpaceBehaviour2D>();
        tire.radius = radius;
        tire.minRadius = minRadius;
        tire.rayLength = rayLength;
        return tire;
    }

    /// Angle of ray i from straight down, degrees.
    static float AngleFromDown(int i) {
        Vector2 d = TireWorldSpaceBehaviour2D::GetRayDirection(i);
        return std::acos(std::clamp(-d.y, -1.0f, 1.0f)) * Platform::Mathf::Rad2Deg;
    }

    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
};

TEST_F(TireWorldSpaceBehaviour2DTest, OnFlatGroundTheRaysThatReachItMeasureTheDistanceToIt) {
    // Centre 0.5 above the ground, rays from 0.4 out to 0.7: a ray at angle a from straight down
    // meets the ground at 0.5 / cos a while that is within reach.
    TireWorldSpaceBehaviour2D& tire = AddTire(0.5f, 0.4f, 0.2f, 0.3f);
    runner.RunFrames(1);
    int expectedHits = 0;
    for (int i = 0; i < TireWorldSpaceBehaviour2D::RayCount; ++i) {
        SCOPED_TRACE(::testing::Message() << "ray " << i << " at " << AngleFromDown(i) << " degrees from down");
        const auto slot = static_cast<std::size_t>(i);
        const float a = AngleFromDown(i) * Platform::Mathf::Deg2Rad;
        const bool reaches = a < Platform::Mathf::Pi * 0.5f && 0.5f / std::cos(a) <= 0.7f;
        EXPECT_EQ(tire.GetRayHits()[slot], reaches);
        EXPECT_NEAR(tire.GetContactDistances()[slot], reaches ? 0.5f / std::cos(a) : 0.7f, 1e-4f);
        expectedHits += reaches ? 1 : 0;
    }
    EXPECT_EQ(expectedHits, 7) << "straight down and three rays either side";
    EXPECT_EQ(tire.GetContactCount(), expectedHits);
    EXPECT_NEAR(tire.GetProbeCenter().y, 0.5f, 1e-5f);
}

TEST_F(TireWorldSpaceBehaviour2DTest, TheFanReadLaterIsTheOneAskedForAtTheFramesUpdate) {
    // The rays go out only when read; settings changed after the update must not leak into them.
    TireWorldSpaceBehaviour2D& tire = AddTire(0.5f, 0.4f, 0.2f, 0.3f);
    runner.RunFrames(1);
    tire.radius = 0.1f;
    tire.rayLength = 0.05f;
    EXPECT_EQ(tire.GetContactCount(), 7);
    const int down = TireWorldSpaceBehaviour2D::RayCount * 3 / 4;
    EXPECT_NEAR(tire.GetContactDistances()[static_cast<std::size_t>(down)], 0.5f, 1e-4f);

    // The next update asks for a fan with the new settings, which reaches nothing.
    runner.RunFrames(1);
    EXPECT_EQ(tire.GetContactCount(), 0);
    EXPECT_NEAR(tire.GetContactDistances()[static_cast<std::size_t>(down)], 0.2f, 1e-4f);
}

TEST_F(TireWorldSpaceBehaviour2DTest, ContactsNearerThanTheMinimumRadiusCountAsAtIt) {
    TireWorldSpaceBehaviour2D& tire = AddTire(0.45f, 0.4f, 0.48f, 0.3f);
    runner.RunFrames(1);
    const int down = TireWorldSpaceBehaviour2D::RayCount * 3 / 4;
    ASSERT_NEAR(AngleFromDown(down), 0.0f, 1e-3f);
    EXPECT_TRUE(tire.GetRayHits()[static_cast<std::size_t>(down)]);
    EXPECT_FLOAT_EQ(tire.GetContactDistances()[static_cast<std::size_t>(down)], 0.48f);
    EXPECT_FLOAT_EQ(tire.GetContactDistances()[0], 0.7f) << "a free ray reaches its full length";
}

TEST_F(TireWorldSpaceBehaviour2DTest, TheWheelsOwnLayerIsPassedThroughButOtherLayersDentTheTire) {
    struct Case {
        int layer;
        bool dents;
    };
    for (Case c : {Case{Platform::Layers::Wheel, false}, Case{Platform::Layers::Default, true}}) {
        SCOPED_TRACE(::testing::Message() << "an object above the wheel on layer " << c.layer);
        TestSupport::SceneRunner local;
        local.GetScene().AddSystem<Platform::PhysicsWorld2D>();
        Platform::SceneObject& other = local.GetScene().CreateObject("Other");
        other.SetLayer(c.layer);
        Platform::BoxCollider2D::Def box;
        box.collider.offset = {0.0f, 5.65f};
        box.size = {4.0f, 0.5f};
        other.AddComponent<Platform::BoxCollider2D>(box);
        Platform::SceneObject& wheel = local.GetScene().CreateObject("Wheel");
        wheel.SetLayer(Platform::Layers::Wheel);
        wheel.GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
        wheel.AddComponent<Platform::RigidBody2D>();
        auto& tire = wheel.AddComponent<TireWorldSpaceBehaviour2D>();
        tire.radius = 0.3f;
        tire.minRadius = 0.2f;
        tire.rayLength = 0.2f;
        local.RunFrames(1);
        const auto up = static_cast<std::size_t>(TireWorldSpaceBehaviour2D::RayCount / 4);
        EXPECT_EQ(tire.GetRayHits()[up], c.dents);
        EXPECT_NEAR(tire.GetContactDistances()[up], c.dents ? 0.4f : 0.5f, 1e-4f);
    }
}

}  // namespace
