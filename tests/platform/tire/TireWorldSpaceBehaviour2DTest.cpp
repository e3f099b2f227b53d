/*
 * Checks the fan of rays a tire casts round its wheel centre and the way the resulting contacts
 * dent the drawn vertices. Each test places a wheel near simple boxes in a physics world, sets the
 * tire's radii, and runs one frame so that the tire asks for its fan. It then reads hits,
 * distances and the contact count, or hands a ring of vertices to DeformWorldVertices. The
 * settings have to be in place before the frame runs, because the fan belongs to the update that
 * asked for it. Expected values come from plane geometry against ground whose top is y = 0.
 */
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
#include <vector>

namespace {

using Platform::TireWorldSpaceBehaviour2D;
using Platform::Vector2;

/// A flat ground (top at y = 0) and a wheel body with its tire whose centre the test places.
class TireWorldSpaceBehaviour2DTest : public ::testing::Test {
protected:
    TireWorldSpaceBehaviour2DTest() {
        scene.AddSystem<Platform::PhysicsWorld2D>();
        // Centre y = -1 and height 2 put the top face at -1 + 2 / 2 = 0, the height the tests
        // measure from.
        AddBox("Ground", {0.0f, -1.0f}, {40.0f, 2.0f}, Platform::Layers::Road);
    }

    void AddBox(const char* name, Vector2 centre, Vector2 size, int layer) {
        Platform::SceneObject& o = scene.CreateObject(name);
        o.SetLayer(layer);
        Platform::BoxCollider2D::Def box;
        // The box is placed by its collider offset while the object itself keeps its default
        // transform.
        box.collider.offset = centre;
        box.size = size;
        o.AddComponent<Platform::BoxCollider2D>(box);
    }

    // Builds a wheel at x = 0 and returns its tire for further changes. The tire's fields are
    // written after AddComponent, so callers must run a frame before reading contacts. The
    // reference belongs to a component in the fixture's scene and must not be used beyond the
    // test.
    TireWorldSpaceBehaviour2D& AddTire(float centreY, float radius, float minRadius, float rayLength) {
        Platform::SceneObject& wheel = scene.CreateObject("Wheel");
        wheel.SetLayer(Platform::Layers::Wheel);
        wheel.GetTransform().SetPosition({0.0f, centreY, 0.0f});
        Platform::RigidBody2D::Def body;
        // A kinematic body is not pulled down by gravity, so the centre is still at centreY when
        // the rays go out.
        body.type = Platform::RigidBody2D::BodyType::Kinematic;
        wheel.AddComponent<Platform::RigidBody2D>(body);
        Platform::CircleCollider2D::Def circle;
        // The collider spans the full reach of the rays, for example 0.4 + 0.3 = 0.7, and so
        // overlaps the ground in the contact tests. It sits on the Wheel layer, which the rays
        // pass through.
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
        // For a unit direction -d.y is the cosine of the angle from straight down. The clamp
        // matters because rounding can push it just past 1, where acos returns NaN. The result has
        // no sign: rays equally far to the left and right give the same angle.
        Vector2 d = TireWorldSpaceBehaviour2D::GetRayDirection(i);
        return std::acos(std::clamp(-d.y, -1.0f, 1.0f)) * Platform::Mathf::Rad2Deg;
    }

    TestSupport::SceneRunner runner;
    // Must stay declared after runner: members are initialised in declaration order, and this
    // reference is taken from it.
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
        // The quarter-turn check comes first because a ray pointing upwards has a negative cosine,
        // and its negative quotient would pass the 0.7 test. With these numbers a ray reaches the
        // ground while cos a >= 0.5 / 0.7, that is up to about 44.4 degrees from down.
        const bool reaches = a < Platform::Mathf::Pi * 0.5f && 0.5f / std::cos(a) <= 0.7f;
        EXPECT_EQ(tire.GetRayHits()[slot], reaches);
        // A ray that hits nothing reports its full reach, 0.4 + 0.3 = 0.7, not zero or infinity.
        EXPECT_NEAR(tire.GetContactDistances()[slot], reaches ? 0.5f / std::cos(a) : 0.7f, 1e-4f);
        expectedHits += reaches ? 1 : 0;
    }
    // Pins the count as a number too, so the loop cannot agree with the tire merely because
    // neither finds a hit. The third ray either side lies within 44.4 degrees, the fourth beyond
    // it.
    EXPECT_EQ(expectedHits, 7) << "straight down and three rays either side";
    EXPECT_EQ(tire.GetContactCount(), expectedHits);
    EXPECT_NEAR(tire.GetProbeCenter().y, 0.5f, 1e-5f);
}

TEST_F(TireWorldSpaceBehaviour2DTest, TheFanReadLaterIsTheOneAskedForAtTheFramesUpdate) {
    // The rays go out only when read; settings changed after the update must not leak into them.
    TireWorldSpaceBehaviour2D& tire = AddTire(0.5f, 0.4f, 0.2f, 0.3f);
    runner.RunFrames(1);
    // Nothing has been read since the frame ran, so these writes fall between the request for the
    // fan and its first use. Reading a result earlier would defeat the test.
    tire.radius = 0.1f;
    tire.rayLength = 0.05f;
    EXPECT_EQ(tire.GetContactCount(), 7);
    // Three quarters of the way round the fan is the ray straight down; a quarter of the way round
    // is the one straight up.
    const int down = TireWorldSpaceBehaviour2D::RayCount * 3 / 4;
    EXPECT_NEAR(tire.GetContactDistances()[static_cast<std::size_t>(down)], 0.5f, 1e-4f);

    // The next update asks for a fan with the new settings, which reaches nothing.
    runner.RunFrames(1);
    EXPECT_EQ(tire.GetContactCount(), 0);
    // The new reach is 0.1 + 0.05 = 0.15, but minRadius is still 0.2 and lifts a miss as well as a
    // hit to that floor.
    EXPECT_NEAR(tire.GetContactDistances()[static_cast<std::size_t>(down)], 0.2f, 1e-4f);
}

TEST_F(TireWorldSpaceBehaviour2DTest, ContactsNearerThanTheMinimumRadiusCountAsAtIt) {
    // The ground is 0.45 below the centre, nearer than the minimum of 0.48, so the ray still
    // counts as a hit but reports 0.48.
    TireWorldSpaceBehaviour2D& tire = AddTire(0.45f, 0.4f, 0.48f, 0.3f);
    runner.RunFrames(1);
    const int down = TireWorldSpaceBehaviour2D::RayCount * 3 / 4;
    // The expectations below hold only for a ray straight down, so a changed ray layout stops the
    // test here instead of giving misleading failures.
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
    // Both cases use the same geometry, so the layer alone decides the outcome.
    for (Case c : {Case{Platform::Layers::Wheel, false}, Case{Platform::Layers::Default, true}}) {
        SCOPED_TRACE(::testing::Message() << "an object above the wheel on layer " << c.layer);
        // Each case gets its own scene and physics world; otherwise the box of the first case
        // would still hang above the second wheel.
        TestSupport::SceneRunner local;
        local.GetScene().AddSystem<Platform::PhysicsWorld2D>();
        Platform::SceneObject& other = local.GetScene().CreateObject("Other");
        other.SetLayer(c.layer);
        Platform::BoxCollider2D::Def box;
        // The underside is at 5.65 - 0.25 = 5.4, which is 0.4 above the wheel centre at y = 5.
        // That lies between the radius 0.3 and the full reach 0.5, so a hit reads 0.4 and a miss
        // 0.5.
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

/// A ring of tire vertices round (0, centreY) at `ringRadius`, turned by `turn` radians so they
/// do not line up with the rays, at two depths as a tire's front and back rims are.
std::vector<Platform::Vector3> TireRing(float centreY, float ringRadius, float turn) {
    std::vector<Platform::Vector3> ring;
    for (int k = 0; k < 48; ++k) {
        const float a = turn + 2.0f * Platform::Mathf::Pi * static_cast<float>(k) / 48.0f;
        // Vertices 2k and 2k + 1 share an angle and differ only in z, which makes 96 vertices
        // spaced 7.5 degrees apart.
        for (float z : {-0.2f, 0.2f}) ring.push_back({ringRadius * std::cos(a), centreY + ringRadius * std::sin(a), z});
    }
    return ring;
}

TEST_F(TireWorldSpaceBehaviour2DTest, TheDrawnTireIsSquashedFlatOntoTheGroundButNeverInsideTheMinimumRadius) {
    struct Case {
        const char* what;
        float centreY;
        float minRadius;
    };
    // Rays from 0.4 reach 0.7; the drawn ring rests at 0.65. The ground's top is y = 0.
    const Case cases[] = {
        {"standing on the ground", 0.5f, 0.3f},
        {"pressed in deep, held by the minimum radius", 0.42f, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two cases need different wheel heights, so each builds a scene of its own and leaves
        // the fixture's scene unused.
        TestSupport::SceneRunner local;
        local.GetScene().AddSystem<Platform::PhysicsWorld2D>();
        Platform::SceneObject& ground = local.GetScene().CreateObject("Ground");
        ground.SetLayer(Platform::Layers::Road);
        Platform::BoxCollider2D::Def box;
        box.collider.offset = {0.0f, -1.0f};
        box.size = {40.0f, 2.0f};
        ground.AddComponent<Platform::BoxCollider2D>(box);
        Platform::SceneObject& wheel = local.GetScene().CreateObject("Wheel");
        wheel.SetLayer(Platform::Layers::Wheel);
        wheel.GetTransform().SetPosition({0.0f, c.centreY, 0.0f});
        auto& tire = wheel.AddComponent<TireWorldSpaceBehaviour2D>();
        tire.radius = 0.4f;
        tire.minRadius = c.minRadius;
        tire.rayLength = 0.3f;
        local.RunFrames(1);

        const std::vector<Platform::Vector3> rest = TireRing(c.centreY, 0.65f, 0.05f);
        // DeformWorldVertices changes the vector in place, so the resting ring is kept for
        // comparison. Its lowest points start near 0.5 - 0.65 = -0.15 in the first case and 0.42 -
        // 0.65 = -0.23 in the second.
        std::vector<Platform::Vector3> drawn = rest;
        tire.DeformWorldVertices(drawn);
        int flattened = 0;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << "vertex " << k);
            const Platform::Vector3 before = rest[k];
            const Platform::Vector3 after = drawn[k];
            const float radius = std::hypot(after.x, after.y - c.centreY);
            EXPECT_GE(radius, c.minRadius - 1e-4f);
            // The dent works in the x-y plane, so front and back rims keep their depth.
            EXPECT_FLOAT_EQ(after.z, before.z);
            // The ground's top is y = 0, so a vertex that rests at or above it has nothing to be
            // pushed by.
            if (before.y >= 0.0f) {
                EXPECT_FLOAT_EQ(after.x, before.x) << "above the ground the tire keeps its shape";
                EXPECT_FLOAT_EQ(after.y, before.y);
                continue;
            }
            ++flattened;
            // Pulled in along its own radius: the direction from the centre is kept.
            EXPECT_NEAR(std::atan2(after.y - c.centreY, after.x), std::atan2(before.y - c.centreY, before.x), 1e-4f);
            // By similar triangles this is the distance from the centre to the ground along the
            // vertex's own radius. Straight down it is 0.5 in the first case, above the minimum
            // 0.3, so the vertex lands on the ground. In the second it is 0.42, below 0.45, so the
            // vertex stops early; from about 21 degrees off straight down the ground is again
            // farther than 0.45.
            if (c.centreY / (c.centreY - before.y) * 0.65f >= c.minRadius) {
                EXPECT_NEAR(after.y, 0.0f, 1e-4f) << "lies on the ground";
            } else {
                // Beside the rays held at the minimum the ground is known only at the rays, so the
                // stop may sit a few millimetres out on the line between two contacts.
                EXPECT_NEAR(radius, c.minRadius, 0.005f) << "stops at the minimum radius, inside the ground";
            }
        }
        // Guards against a loop that checked only untouched vertices. In the first case the ring
        // dips below ground for about 40 degrees either side of down, roughly ten angles on each
        // of two rims.
        EXPECT_GT(flattened, 8) << "the contact patch spans several vertices on both rims";
    }
}

TEST_F(TireWorldSpaceBehaviour2DTest, ATireInTheAirIsDrawnAsItIs) {
    TireWorldSpaceBehaviour2D& tire = AddTire(3.0f, 0.4f, 0.3f, 0.3f);
    runner.RunFrames(1);
    // The rays end at 3.0 - 0.7 = 2.3, far above the ground. Without this check the comparison
    // below could pass or fail for the wrong reason.
    ASSERT_EQ(tire.GetContactCount(), 0);
    const std::vector<Platform::Vector3> rest = TireRing(3.0f, 0.65f, 0.05f);
    std::vector<Platform::Vector3> drawn = rest;
    tire.DeformWorldVertices(drawn);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        // Compared exactly: with no contacts not even rounding may move a vertex.
        EXPECT_EQ(drawn[k].x, rest[k].x);
        EXPECT_EQ(drawn[k].y, rest[k].y);
    }
}

}  // namespace
