/*
 * Checks the mesh drawn for a road surface by measuring it, without relying on exact vertices.
 * Measure sorts triangle areas by the way they face, and the totals are compared with areas worked
 * out by hand from a profile. Further tests read the vertex colours for stripes and strata and try
 * the profiles that CanDress must turn down.
 */
#include "game/levels/RoadSurfaceMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using Platform::Vector2;
using Platform::Vector3;

struct Faces {
    /// Areas of the triangles facing the camera (−z), up (+y) and back along the road (−x).
    float front = 0.0f;
    float up = 0.0f;
    float back = 0.0f;
    float other = 0.0f;
};

// Adds up triangle areas over all submeshes by facing. The winding decides the side, so a triangle
// wound the wrong way lands in other, which the test expects to stay at zero.
Faces Measure(const Platform::Mesh& mesh) {
    Faces faces;
    const std::vector<Vector3>& v = mesh.GetVertices();
    for (int sub = 0; sub < mesh.GetSubMeshCount(); ++sub) {
        const std::vector<int>& t = mesh.GetTriangles(sub);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            // The cross product's length is twice the triangle's area, and its direction is the
            // facing.
            const Vector3 n = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const float area = 0.5f * n.Length();
            // A sliver's normal is mostly rounding noise, so it could land in any group.
            if (area < 1e-6f) continue;
            if (n.z < -0.99f * n.Length()) {
                faces.front += area;
            } else if (n.y > 0.2f * n.Length()) {
                // The limit is loose so that slopes count as top. The profile's slope falls 0.5
                // over 2, which gives a normal with y of about 0.97, and the 0.99 used for the
                // flat faces would miss it.
                faces.up += area;
            } else if (n.x < -0.99f * n.Length()) {
                faces.back += area;
            } else {
                faces.other += area;
            }
        }
    }
    return faces;
}

// A flat run, a step up, a slope down and a flat again, over a floor 3 m below the start.
const std::vector<Vector2> kProfile{{0, 0}, {4, 0}, {4, 1}, {8, 1}, {10, 0.5f}, {14, 0.5f}};
constexpr float kFloor = -3.0f;
constexpr float kDepth = 2.0f;

TEST(RoadSurfaceMeshTest, TheBandsFillExactlyTheGroundUnderTheRoadAndTheTopFacesUp) {
    // The same surface listed in either direction has to give the same areas, since a road's
    // points may arrive right to left.
    for (bool reversed : {false, true}) {
        std::vector<Vector2> outline = kProfile;
        if (reversed) outline.assign(kProfile.rbegin(), kProfile.rend());
        ASSERT_TRUE(Velomire::RoadSurfaceMesh::CanDress(outline, kFloor));
        const Faces faces = Measure(Velomire::RoadSurfaceMesh::Build(outline, kFloor, kDepth, "Road"));
        // Under the surface down to the floor: 4 × 3 + 4 × 4 + 2 × 3.75 + 4 × 3.5.
        EXPECT_NEAR(faces.front, 49.5f, 1e-3f) << "reversed " << reversed;
        // The slope counts with its true length, hypot(2, 0.5) or about 2.06, not with its run of
        // 2.
        EXPECT_NEAR(faces.up, (4.0f + 4.0f + std::hypot(2.0f, 0.5f) + 4.0f) * kDepth, 1e-3f) << "reversed " << reversed;
        EXPECT_NEAR(faces.back, 1.0f * kDepth, 1e-4f) << "the step's wall faces back along the road";
        EXPECT_NEAR(faces.other, 0.0f, 1e-4f) << "nothing faces away from the camera";
    }
}

TEST(RoadSurfaceMeshTest, TheTopIsMownInStripesAndTheFaceInStrata) {
    const Platform::Mesh mesh = Velomire::RoadSurfaceMesh::Build({{0, 0}, {9, 0}}, -6.0f, kDepth, "Road");
    ASSERT_TRUE(mesh.HasColors());
    const std::vector<Vector3>& v = mesh.GetVertices();
    // Along the top strip's front edge the shade changes every stripe length, by turns.
    std::vector<float> stripes;
    const std::vector<int>& top = mesh.GetTriangles(1);
    // Six indices are the two triangles of one stripe's quad, so each step reads one stripe, and
    // its first vertex gives the shade.
    for (std::size_t i = 0; i < top.size(); i += 6) {
        const Vector3 n = Vector3::Cross(v[top[i + 1]] - v[top[i]], v[top[i + 2]] - v[top[i]]);
        if (n.y > 0.5f * n.Length()) stripes.push_back(mesh.GetColors()[top[i]].r);
    }
    ASSERT_EQ(stripes.size(), static_cast<std::size_t>(9.0f / Velomire::RoadSurfaceMesh::StripeLength));
    for (std::size_t i = 1; i < stripes.size(); ++i) {
        // Different from its neighbour and equal to the one before that: together these two checks
        // allow exactly two shades taking turns.
        EXPECT_NE(stripes[i], stripes[i - 1]) << "stripe " << i;
        if (i > 1) {
            EXPECT_EQ(stripes[i], stripes[i - 2]) << "stripe " << i;
        }
    }
    // Down the front face several shades of earth.
    std::set<float> strata;
    for (int index : mesh.GetTriangles(0)) strata.insert(mesh.GetColors()[index].r);
    EXPECT_GE(strata.size(), 4u);
}

// A profile needs some length along x and may not turn back or dip under the floor. A vertical
// wall is fine as part of a road, but alone it has no top to draw.
TEST(RoadSurfaceMeshTest, OnlyProfilesThatRunOneWayAboveTheFloorAreDressed) {
    EXPECT_FALSE(Velomire::RoadSurfaceMesh::CanDress({{0, 0}}, kFloor)) << "one point";
    EXPECT_FALSE(Velomire::RoadSurfaceMesh::CanDress({{0, 0}, {4, 0}, {3, 1}, {8, 1}}, kFloor)) << "turns back";
    EXPECT_FALSE(Velomire::RoadSurfaceMesh::CanDress({{0, 0}, {4, -5}}, kFloor)) << "below the floor";
    EXPECT_FALSE(Velomire::RoadSurfaceMesh::CanDress({{0, 0}, {0, 2}}, kFloor)) << "a wall alone";
    EXPECT_TRUE(Velomire::RoadSurfaceMesh::CanDress({{0, 0}, {0, 2}, {5, 2}}, kFloor)) << "a wall, then road";
}

}  // namespace
