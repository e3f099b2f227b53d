/*
 * Checks MeshBuilder's meshes by their geometry instead of by stored vertex lists. Normal,
 * TriangleCount and Area reduce a sub-mesh to facing, count and surface, and the tests compare
 * these with figures worked out by hand from the outline or the sizes. In an extrusion sub-mesh 0
 * is the front face and sub-mesh 1 the strip that runs back from the outline. Refused input must
 * give a mesh without vertices and a logged error, which an ErrorLog made before the call
 * collects.
 */
#include "platform/render/MeshBuilder.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;

// The result is left unnormalised on purpose: its length is twice the triangle's area, which Area
// relies on, and its direction follows the winding. The corners (0,0,0), (0,1,0), (1,0,0) give
// (0,0,-1), facing the camera; swapping the last two gives (0,0,1).
Vector3 Normal(const Mesh& mesh, int subMesh, int triangle) {
    const auto& t = mesh.GetTriangles(subMesh);
    const auto& v = mesh.GetVertices();
    const Vector3 a = v[static_cast<std::size_t>(t[static_cast<std::size_t>(triangle) * 3])];
    const Vector3 b = v[static_cast<std::size_t>(t[static_cast<std::size_t>(triangle) * 3 + 1])];
    const Vector3 c = v[static_cast<std::size_t>(t[static_cast<std::size_t>(triangle) * 3 + 2])];
    return Vector3::Cross(b - a, c - a);
}

int TriangleCount(const Mesh& mesh, int subMesh) { return static_cast<int>(mesh.GetTriangles(subMesh).size() / 3); }

// Facing plays no part in the sum, so overlapping or folded triangles make it too large instead of
// cancelling out. That is why the tests check facing separately.
float Area(const Mesh& mesh, int subMesh) {
    float area = 0.0f;
    for (int i = 0; i < TriangleCount(mesh, subMesh); ++i) area += Normal(mesh, subMesh, i).Length() * 0.5f;
    return area;
}

// A block with a step: flat, a riser, a higher flat and a ramp down, listed clockwise and counter-clockwise.
const std::vector<Vector2> kStep = {{0, 0}, {6, 0}, {6, 1}, {4, 2}, {3, 2}, {3, 1}, {0, 1}};

// Both windings of the same outline must give the same result, so the builder may not depend on
// the order in which a closed outline is listed.
TEST(MeshBuilderExtrusion, ClosedOutlineHasFrontFaceAndTopStrip) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
        MeshBuilder::ExtrusionDef def;
        def.outline = kStep;
        if (reversed) std::reverse(def.outline.begin(), def.outline.end());
        def.depth = 2.0f;
        const Mesh mesh = MeshBuilder::ExtrudeProfile(def);
        ASSERT_EQ(mesh.GetSubMeshCount(), 2);

        // Seven corners, concave at (3, 1): five triangles covering the outline's 8 m² exactly.
        EXPECT_EQ(TriangleCount(mesh, 0), 5);
        // The 6 x 1 base gives 6, the raised part from x = 3 to 4 gives 1, and the triangle under
        // the ramp from x = 4 to 6 gives 1.
        EXPECT_NEAR(Area(mesh, 0), 8.0f, 1e-4f);
        for (int i = 0; i < 5; ++i) {
            const Vector3 n = Normal(mesh, 0, i).Normalized();
            EXPECT_NEAR(n.z, -1.0f, 1e-5f) << "front triangle " << i << " must face the camera";
        }
        for (int index : mesh.GetTriangles(0)) EXPECT_EQ(mesh.GetVertices()[static_cast<std::size_t>(index)].z, 0.0f);

        // Every edge but the bottom: right wall, ramp, upper flat, inner riser, lower flat, left wall.
        EXPECT_EQ(TriangleCount(mesh, 1), 12);
        // Six edges make two triangles each. The walls and the riser have a normal with y = 0, so
        // the check allows zero and a little rounding. The normals have no z part because the
        // strip runs straight back.
        for (int i = 0; i < 12; ++i) {
            const Vector3 n = Normal(mesh, 1, i);
            EXPECT_GE(n.y, -1e-5f) << "strip triangle " << i << " faces down";
            EXPECT_NEAR(n.z, 0.0f, 1e-5f);
        }
        // The starting values lie far outside the block, so the first index read replaces both.
        // The strip must begin exactly at the front face and end exactly at the depth, hence no
        // tolerance.
        float minZ = 1e9f, maxZ = -1e9f;
        for (int index : mesh.GetTriangles(1)) {
            const float z = mesh.GetVertices()[static_cast<std::size_t>(index)].z;
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
        EXPECT_EQ(minZ, 0.0f);
        EXPECT_EQ(maxZ, 2.0f);
        // Strip width × depth: 1 + √5 + 1 + 1 + 3 + 1 edges of length, 2 deep.
        EXPECT_NEAR(Area(mesh, 1), 2.0f * (7.0f + std::sqrt(5.0f)), 1e-3f);
    }
}

TEST(MeshBuilderExtrusion, OpenSurfaceIsFilledDownToTheFloor) {
    MeshBuilder::ExtrusionDef def;
    def.closed = false;
    def.outline = {{0, 0}, {2, 0}, {3, 1}, {5, 1}};
    def.floorY = -2.0f;
    def.depth = 1.5f;
    const Mesh mesh = MeshBuilder::ExtrudeProfile(def);
    EXPECT_EQ(TriangleCount(mesh, 0), 4);
    // The floor is at -2, so the fill is 2 high over the first 2 m, 2.5 on average under the 1 m
    // ramp and 3 high over the last 2 m: 4 + 2.5 + 6 = 12.5. The four surface points and two floor
    // corners make six corners, thus four triangles.
    EXPECT_NEAR(Area(mesh, 0), 2 * 2 + 1 * 2.5f + 2 * 3, 1e-4f);
    EXPECT_EQ(TriangleCount(mesh, 1), 6);
    // Strictly above zero, unlike the closed outline: three surface edges give these six
    // triangles, and the filled sides and floor get no strip.
    for (int i = 0; i < 6; ++i) EXPECT_GT(Normal(mesh, 1, i).y, 0.0f) << "surface strips face up";
    EXPECT_NEAR(mesh.GetBounds().GetMin().y, -2.0f, 1e-6f);
}

// The point (1, 0) lies on the line between its neighbours, so five points leave four real corners
// and two triangles.
TEST(MeshBuilderExtrusion, StraightRunsAddNoTrianglesButSmallKinksOnLongBlocksDo) {
    MeshBuilder::ExtrusionDef def;
    def.outline = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}};
    Mesh mesh = MeshBuilder::ExtrudeProfile(def);
    EXPECT_EQ(TriangleCount(mesh, 0), 2);
    EXPECT_NEAR(Area(mesh, 0), 2.0f, 1e-5f);

    // A 120 m block whose top has a 2 cm step halfway.
    def.outline = {{0, 0}, {120, 0}, {120, 1}, {60, 1}, {60, 1.02f}, {0, 1.02f}};
    // All six corners must survive, which gives four triangles. A straightness limit that grew
    // with the edge length could take the 2 cm step for a straight run. The step adds 1.2 m² to
    // the 120, far more than the tolerance of 0.01, so losing it would show in the area too.
    mesh = MeshBuilder::ExtrudeProfile(def);
    EXPECT_EQ(TriangleCount(mesh, 0), 4);
    EXPECT_NEAR(Area(mesh, 0), 120.0f + 60 * 0.02f, 1e-2f);
}

TEST(MeshBuilderExtrusion, BadOutlinesGiveAnEmptyMeshAndOneError) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        bool closed;
        float depth;
        const char* fragment;
    };
    // Each fragment must appear in the message, so a case refused for another reason fails. In the
    // bow tie the edge from (2, 0) to (0, 1) meets the one from (0, 0) to (2, 2) at (2/3, 2/3).
    // Points are numbered from 0: "point 1" is the second one, at (1, -3).
    const Case cases[] = {
        {"two points closed", {{0, 0}, {1, 0}}, true, 1, "at least 3 points"},
        {"no depth", {{0, 0}, {1, 0}, {0, 1}}, true, 0, "depth"},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 1}}, true, 1, "cross itself"},
        // The same 5 mm rule as the content checks and the physics fixtures.
        {"edge of 4 mm", {{0, 0}, {1, 0}, {1, 0.004f}, {0, 1}}, true, 1, "longer than 5 mm"},
        {"flat", {{0, 0}, {1, 0}, {2, 0}}, true, 1, "no area"},
        {"surface under the floor", {{0, 0}, {1, -3}}, false, 1, "point 1"},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, true, 1, "points 1 and 2 are the same"},
        {"closed by hand", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, true, 1, "repeats the first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder::ExtrusionDef def;
        def.name = "Block 3";
        def.outline = c.outline;
        def.closed = c.closed;
        def.depth = c.depth;
        // Made anew for each case and before the build, so the single error it must hold comes
        // from this outline alone.
        ErrorLog errors;
        const Mesh mesh = MeshBuilder::ExtrudeProfile(def);
        EXPECT_EQ(mesh.GetVertexCount(), 0);
        EXPECT_TRUE(errors.OneErrorMentioning({"Block 3", c.fragment}));
    }
}

TEST(MeshBuilderPrimitives, FacesPointOutwardsFromTheCentre) {
    const Mesh meshes[] = {MeshBuilder::Box({2, 1, 3}), MeshBuilder::Cylinder(0.5f, 0.3f, 12),
                           MeshBuilder::Ring(1.0f, 0.6f, 0.4f, 16)};
    // In the order of the meshes above: six box faces of two triangles; per cylinder segment two
    // on the side and one on each cap; per ring segment two each on the outer wall, the inner wall
    // and both flat sides.
    const int expectedTriangles[] = {12, 12 * 4, 16 * 8};
    for (int m = 0; m < 3; ++m) {
        const Mesh& mesh = meshes[m];
        SCOPED_TRACE(mesh.GetName());
        EXPECT_EQ(mesh.GetTriangleCount(), expectedTriangles[m]);
        for (int i = 0; i < mesh.GetTriangleCount(); ++i) {
            const auto& t = mesh.GetTriangles();
            const auto& v = mesh.GetVertices();
            const Vector3 centroid = (v[static_cast<std::size_t>(t[static_cast<std::size_t>(i) * 3])] +
                                      v[static_cast<std::size_t>(t[static_cast<std::size_t>(i) * 3 + 1])] +
                                      v[static_cast<std::size_t>(t[static_cast<std::size_t>(i) * 3 + 2])]) /
                                     3.0f;
            Vector3 outward = centroid;
            // The ring's inner wall faces the axis: outward there is towards it.
            if (m == 2 && std::fabs(std::hypot(centroid.x, centroid.y) - 0.6f) < 0.05f &&
                std::fabs(centroid.z) < 0.19f) {
                // With 16 segments an inner wall triangle has its centroid at a radius of about
                // 0.59 and a z of about 0.07 either way, so it passes both limits. The flat sides
                // lie at z = 0.2 and are kept out by the 0.19.
                outward = {-centroid.x, -centroid.y, 0.0f};
            }
            EXPECT_GT(Vector3::Dot(Normal(mesh, 0, i), outward), 0.0f) << "triangle " << i;
        }
    }
    // Extents are half sizes, so the 2 x 1 x 3 box gives 1, 0.5 and 1.5.
    EXPECT_TRUE(RenderTesting::Near(meshes[0].GetBounds().extents, {1.0f, 0.5f, 1.5f}));
}

TEST(MeshBuilderPrimitives, DiscFacesTheCamera) {
    const Mesh disc = MeshBuilder::Disc(2.0f, 8);
    EXPECT_EQ(disc.GetTriangleCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_LT(Normal(disc, 0, i).z, 0.0f);
    // Eight triangles with two sides of 2 and 45° between them have 1.414 each, 11.31 in all. The
    // full circle would have 12.57, outside the tolerance.
    EXPECT_NEAR(Area(disc, 0), 8 * 0.5f * 4.0f * std::sin(2.0f * 3.14159265f / 8.0f), 1e-3f);
}

// A blend shape pairs vertices by index, so rings with the same number of segments must list their
// vertices in the same order whatever their sizes. At weight 100 the small ring must land on the
// big one.
TEST(MeshBuilderPrimitives, RingsOfEqualSegmentsMorphIntoEachOther) {
    Mesh small = MeshBuilder::Ring(0.5f, 0.4f, 0.2f, 24, "Tire");
    const Mesh big = MeshBuilder::Ring(1.5f, 1.2f, 0.6f, 24);
    ASSERT_TRUE(small.AddBlendShapeToTarget("Big", big.GetVertices()));
    std::vector<Vector3> out;
    small.ApplyBlendShapes({100.0f}, out);
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(RenderTesting::Near(out[i], big.GetVertices()[i]));
}

TEST(MeshBuilderPrimitives, BadSizesAreRefused) {
    // One log spans all three calls, so its lines are matched by call order: an inner radius above
    // the outer one, too few segments, then a side of zero.
    ErrorLog errors;
    EXPECT_EQ(MeshBuilder::Ring(0.5f, 0.6f, 0.2f, 24, "Tire").GetVertexCount(), 0);
    EXPECT_EQ(MeshBuilder::Disc(1.0f, 2, "Coin").GetVertexCount(), 0);
    EXPECT_EQ(MeshBuilder::Box({1, 0, 1}, "Crate").GetVertexCount(), 0);
    ASSERT_EQ(errors.lines.size(), 3u);
    EXPECT_NE(errors.lines[0].find("'Tire'"), std::string::npos);
    EXPECT_NE(errors.lines[1].find("segments must be 3 to 1024, got 2"), std::string::npos);
    EXPECT_NE(errors.lines[2].find("'Crate'"), std::string::npos);
}

}  // namespace
}  // namespace Platform
