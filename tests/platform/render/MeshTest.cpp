/*
 * Edits small meshes and checks the derived data, the refusals and the blend shape arithmetic. The
 * tests start from the same one-triangle mesh, change it through its setters and read the result
 * back. A refused edit has to return false, log one error naming the mesh, and leave version,
 * vertices and triangles as they were.
 */
#include "platform/render/Mesh.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;
using RenderTesting::Near;

// Vertices are set first because triangle indices are checked against the vertex count at the time
// of the call.
Mesh Triangle() {
    Mesh mesh("Tri");
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh.SetTriangles({0, 1, 2});
    return mesh;
}

TEST(Mesh, BoundsFollowTheVertices) {
    Mesh mesh = Triangle();
    // Bounds are given as centre and half extents: x and y run from 0 to 1, hence 0.5 and 0.5, and
    // the flat z has extent 0.
    EXPECT_EQ(mesh.GetBounds(), Bounds({0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}));
    mesh.SetVertices({{-2, 0, 1}, {0, 3, 1}, {1, 0, -1}});
    EXPECT_TRUE(Near(mesh.GetBounds().GetMin(), {-2, 0, -1}));
    EXPECT_TRUE(Near(mesh.GetBounds().GetMax(), {1, 3, 1}));
    mesh.Clear();
    EXPECT_EQ(mesh.GetBounds(), Bounds{});
    EXPECT_EQ(mesh.GetTriangleCount(), 0);
}

TEST(Mesh, RefusesDataThatDoesNotFitAndKeepsWhatItHad) {
    // The lambdas capture nothing, so they convert to the plain function pointer and pass on the
    // setter's own result.
    struct Case {
        const char* name;
        bool (*change)(Mesh&);
        const char* fragment;
    };
    const Case cases[] = {
        {"index past the end",
         [](Mesh& m) {
             // Three vertices allow indices 0 to 2, so 3 is the first one outside.
             return m.SetTriangles({0, 1, 3});
         },
         "index outside 0 to 2"},
        {"negative index",
         [](Mesh& m) {
             return m.SetTriangles({0, -1, 2});
         },
         "index outside"},
        {"not whole triangles",
         [](Mesh& m) {
             return m.SetTriangles({0, 1});
         },
         "multiple of 3"},
        {"missing submesh",
         [](Mesh& m) {
             // The triangle mesh has just submesh 0, and setting triangles does not add another.
             return m.SetTriangles({0, 1, 2}, 1);
         },
         "submesh 1"},
        {"too few vertices for the triangles",
         [](Mesh& m) {
             // The existing triangle still uses indices 1 and 2, which a single vertex could not
             // serve.
             return m.SetVertices({{0, 0, 0}});
         },
         "Clear first"},
        {"colours for other vertices", [](Mesh& m) { return m.SetColors({Color::White()}); }, "1 colours for 3"},
        {"blend shape of other size",
         [](Mesh& m) {
             return m.AddBlendShape("Grow", {{1, 0, 0}});
         },
         "1 deltas for 3"},
        {"unnamed blend shape",
         [](Mesh& m) {
             return m.AddBlendShape("", {{}, {}, {}});
         },
         "needs a name"},
        {"zero submeshes", [](Mesh& m) { return m.SetSubMeshCount(0); }, "1 to 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mesh for each case keeps one edit from affecting the next, and building it before
        // the log starts keeps its setup out of the error count.
        Mesh mesh = Triangle();
        const auto before = mesh.GetVersion();
        ErrorLog errors;
        EXPECT_FALSE(c.change(mesh));
        EXPECT_TRUE(errors.OneErrorMentioning({"Mesh 'Tri'", c.fragment}));
        EXPECT_EQ(mesh.GetVersion(), before);
        EXPECT_EQ(mesh.GetVertexCount(), 3);
        EXPECT_EQ(mesh.GetTriangles(), (std::vector<int>{0, 1, 2}));
    }
}

TEST(Mesh, BlendShapesAreFoundByNameAndDuplicatesRefused) {
    Mesh mesh = Triangle();
    ASSERT_TRUE(mesh.AddBlendShape("Grow", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    // Takes target positions and stores the difference from the base: vertex 1 goes from (0, 1, 0)
    // to the origin, so its delta is (0, -1, 0). Indices follow the order of adding, so this shape
    // is 1.
    ASSERT_TRUE(mesh.AddBlendShapeToTarget("Flat", {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(mesh.GetBlendShapeIndex("Flat"), 1);
    EXPECT_EQ(mesh.GetBlendShapeIndex("Missing"), -1);
    EXPECT_TRUE(Near(mesh.GetBlendShape(1).deltas[1], {0, -1, 0}));

    ErrorLog errors;
    EXPECT_FALSE(mesh.AddBlendShape("Grow", {{}, {}, {}}));
    EXPECT_TRUE(errors.OneErrorMentioning({"'Grow' already exists"}));
    EXPECT_EQ(mesh.GetBlendShapeCount(), 2);
}

TEST(Mesh, ApplyBlendShapesSumsEveryWeightedShape) {
    Mesh mesh = Triangle();
    mesh.AddBlendShape("Right", {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    mesh.AddBlendShape("Up", {{0, 2, 0}, {0, 2, 0}, {0, 2, 0}});
    std::vector<Vector3> out;
    // Weights are percentages and may be negative. Vertex 0 moves by 0.5 × (1, 0, 0) - 0.25 × (0,
    // 2, 0) = (0.5, -0.5, 0); vertex 2 starts at x = 1 and ends at 1.5.
    mesh.ApplyBlendShapes({50.0f, -25.0f}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(Near(out[0], {0.5f, -0.5f, 0.0f}));
    EXPECT_TRUE(Near(out[2], {1.5f, -0.5f, 0.0f}));
    // A short weight list leaves the remaining shapes at 0.
    mesh.ApplyBlendShapes({100.0f}, out);
    EXPECT_TRUE(Near(out[1], {1.0f, 1.0f, 0.0f}));
}

}  // namespace
}  // namespace Platform
