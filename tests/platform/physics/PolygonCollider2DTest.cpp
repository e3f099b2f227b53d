/*
 * Probes polygon and box colliders with vertical rays to confirm that the simulated shape matches
 * the outline it was given. One helper turns a ray into a surface height, and the tests compare
 * that height at chosen x positions after building, refusing or transforming a shape. The
 * splitting of concave outlines is also checked directly, by adding up the areas of the pieces. No
 * test steps the simulation, so shapes must be ready for queries as soon as they are set.
 */
#include "platform/engine/Polygon2D.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

#include "PhysicsTestScene.h"

#include <cmath>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsScene;

class PolygonCollider2DTest : public PhysicsScene {
protected:
    /// Height of the surface below x, found by a ray from high above; NaN when nothing is there.
    float SurfaceAt(float x) {
        RaycastHit2D hit = world.RayCast({x, 50.0f}, {0.0f, -1.0f}, 100.0f);
        return hit ? hit.point.y : std::nanf("");
    }
};

TEST_F(PolygonCollider2DTest, ConcaveOutlinesAreSplitButKeepTheirExactShape) {
    // A step: high on the left, low on the right, given clockwise.
    std::vector<Vector2> step{{-4.0f, 0.0f}, {-4.0f, 3.0f}, {0.0f, 3.0f}, {0.0f, 1.0f}, {4.0f, 1.0f}, {4.0f, 0.0f}};
    SceneObject& block = scene.CreateObject("step");
    block.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    PolygonCollider2D::Def def;
    def.paths = {step};
    block.AddComponent<PolygonCollider2D>(def);

    // A 12-sided round hill: convex, but more corners than one Box2D polygon takes.
    std::vector<Vector2> hill;
    for (int i = 0; i < 12; ++i) {
        // Corners are 30 degrees apart and run counter-clockwise, the opposite of the step
        // outline, so both windings are covered.
        float a = static_cast<float>(i) * 3.14159265f / 6.0f;
        hill.push_back({2.0f * std::cos(a), 2.0f * std::sin(a)});
    }
    SceneObject& round = scene.CreateObject("hill");
    round.GetTransform().SetPosition({-10.0f, 0.0f, 0.0f});
    // The collider is created without an outline and gets one afterwards, so SetPath has to build
    // the shapes itself.
    round.AddComponent<PolygonCollider2D>().SetPath(hill);

    struct Probe {
        float x;
        float surface;
    };
    // The step is shifted by 10, so x = 9.5 is local -0.5 on the high side and 10.5 is local 0.5
    // on the low side. For the hill, -8.3 is 1.7 from the centre, where a true circle has height
    // sqrt(4 - 2.89) = 1.05; the tolerance covers the flat sides.
    for (Probe p : {Probe{7.0f, 3.0f}, Probe{9.5f, 3.0f}, Probe{10.5f, 1.0f}, Probe{13.5f, 1.0f}, Probe{-10.0f, 2.0f},
                    Probe{-8.3f, std::sqrt(4.0f - 1.7f * 1.7f)}}) {
        EXPECT_NEAR(SurfaceAt(p.x), p.surface, 0.1f) << "x = " << p.x;
    }
    EXPECT_TRUE(std::isnan(SurfaceAt(14.5f)));

    std::vector<std::vector<Vector2>> pieces;
    std::string error;
    ASSERT_TRUE(Platform::Polygon2D::Decompose(step, 8, pieces, error)) << error;
    float area = 0.0f;
    for (const auto& piece : pieces) {
        EXPECT_TRUE(Platform::Polygon2D::IsConvex(piece));
        EXPECT_LE(piece.size(), 8u);
        // The areas are signed, so the pieces must come out counter-clockwise although the outline
        // is clockwise. The expected total is 4 * 3 + 4 * 1 = 16; overlaps would raise it and gaps
        // lower it.
        area += Platform::Polygon2D::SignedArea(piece);
    }
    EXPECT_NEAR(area, 16.0f, 1e-4f) << "the pieces cover the outline exactly once";
}

TEST_F(PolygonCollider2DTest, SelfCrossingOutlinesAreRefusedWithAClearError) {
    PhysicsTest::ErrorCapture capture;
    SceneObject& o = scene.CreateObject("bow tie");
    PolygonCollider2D::Def def;
    // The first path crosses itself at (1, 1), while the second is a plain triangle. One bad path
    // must not take the good one with it.
    def.paths = {{{0.0f, 0.0f}, {2.0f, 2.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}}, {{5.0f, 0.0f}, {6.0f, 0.0f}, {6.0f, 1.0f}}};
    auto& polygon = o.AddComponent<PolygonCollider2D>(def);
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("PolygonCollider2D on 'bow tie': path 0"), std::string::npos) << capture.errors[0];
    EXPECT_NE(capture.errors[0].find("cross"), std::string::npos) << capture.errors[0];
    EXPECT_TRUE(polygon.IsSimulated()) << "the valid second path is still built";
    EXPECT_TRUE(std::isnan(SurfaceAt(1.0f)));
    // The triangle's slope rises from (5, 0) to (6, 1), so at x = 5.9 its height is 0.9.
    EXPECT_NEAR(SurfaceAt(5.9f), 0.9f, 1e-3f);
}

TEST_F(PolygonCollider2DTest, ShapesFollowTheObjectScaleAndRotation) {
    SceneObject& o = scene.CreateObject("crate");
    o.GetTransform().SetLocalScale({2.0f, 3.0f, 1.0f});
    o.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    BoxCollider2D::Def def;
    def.size = {1.0f, 1.0f};
    o.AddComponent<BoxCollider2D>(def);
    // Scaled to 2 by 3 around y = 1, the box spans x = -1..1 and its top is at 1 + 1.5 = 2.5.
    EXPECT_NEAR(SurfaceAt(0.9f), 2.5f, 1e-3f);
    EXPECT_TRUE(std::isnan(SurfaceAt(1.1f)));

    o.GetTransform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    // After the turn the half width is 1.5, so x = 1.4 now hits, and the top is at 1 + 1 = 2.
    EXPECT_NEAR(SurfaceAt(1.4f), 2.0f, 1e-3f) << "rotated a quarter turn, the box is 3 wide and 2 high";
}

}  // namespace
