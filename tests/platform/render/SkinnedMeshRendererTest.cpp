/*
 * Checks that a skinned renderer shows the base vertices plus each blend shape's delta times its
 * weight over 100. Tests set weights on a four-cornered quad and read the outcome as a baked mesh,
 * as local vertices or as bounds, which must agree. The weights belong to the renderer and the
 * shapes to the shared mesh, so changing either has to show in the next read, and assigning a mesh
 * starts the weights over.
 */
#include "platform/engine/Scene.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;
using RenderTesting::Near;

/// A wheel-like quad whose first shape doubles it and whose second lifts it.
std::shared_ptr<Mesh> MorphingQuad() {
    auto mesh = std::make_shared<Mesh>("Wheel");
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    // Given as target positions, so the stored delta of corner (2, 2, 0) is (1, 1, 0), equal to
    // the base corner itself.
    mesh->AddBlendShapeToTarget("Big", {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}});
    mesh->AddBlendShape("Lift", {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    return mesh;
}

// Members are initialised in the order they are declared, and the renderer's initialiser uses both
// the scene and the mesh, so it has to stay last.
class SkinnedMeshRendererTest : public ::testing::Test {
protected:
    Scene scene;
    std::shared_ptr<Mesh> mesh = MorphingQuad();
    SkinnedMeshRenderer& renderer =
        scene.CreateObject("Wheel").AddComponent<SkinnedMeshRenderer>(mesh, std::make_shared<Material>("Tire"));
};

TEST_F(SkinnedMeshRendererTest, BakesBasePlusWeightedDeltaAtAnyWeight) {
    struct Case {
        float weight;
        float corner;
    };
    // Weights are never clamped: the opponent's scale can exceed 1 and go below 0.
    const Case cases[] = {{0, 1}, {50, 1.5f}, {100, 2}, {200, 3}, {-50, 0.5f}};
    // One mesh takes all the bakes in turn, so each bake must replace what the previous one left.
    Mesh baked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        renderer.SetBlendShapeWeight(0, c.weight);
        EXPECT_EQ(renderer.GetBlendShapeWeight(0), c.weight);
        renderer.BakeMesh(baked);
        ASSERT_EQ(baked.GetVertexCount(), 4);
        // The corner sits at 1 + weight / 100: a weight of 200 gives 3 and -50 gives 0.5.
        EXPECT_TRUE(Near(baked.GetVertices()[2], {c.corner, c.corner, 0}));
        EXPECT_TRUE(Near(baked.GetVertices()[0], {-c.corner, -c.corner, 0}));
        EXPECT_EQ(baked.GetTriangles(), mesh->GetTriangles());
        // The morph is already in the baked vertices, so the shapes are not carried over.
        EXPECT_EQ(baked.GetBlendShapeCount(), 0);
        EXPECT_TRUE(Near(renderer.GetLocalBounds().extents, {c.corner, c.corner, 0}));
    }
    EXPECT_TRUE(Near(mesh->GetVertices()[2], {1, 1, 0})) << "baking leaves the shared mesh alone";
}

TEST_F(SkinnedMeshRendererTest, ShapesAddUpAndTheDrawnVerticesFollowEveryChange) {
    renderer.SetBlendShapeWeight(0, 100);
    renderer.SetBlendShapeWeight(1, 300);
    // Base (-1, 1) plus the full first delta (-1, 1) plus three times (0, 1) is (-2, 5).
    EXPECT_TRUE(Near(renderer.GetLocalVertices()[1], {-2, 5, 0}));
    renderer.SetBlendShapeWeight(1, 0);
    EXPECT_TRUE(Near(renderer.GetLocalVertices()[1], {-2, 2, 0}));
    // Editing the shared mesh itself is seen too.
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 5}});
    // The first shape's delta stays (1, -1, 0) when the base moves; it is not worked out again
    // from the old target.
    EXPECT_TRUE(Near(renderer.GetLocalVertices()[3], {2, -2, 5}));
    scene.GetRoots().front()->GetTransform().SetLocalScale({2, 1, 1});
    // The half width of 2 is doubled by the x scale, and z now runs from 0 to 5, which gives 2.5.
    EXPECT_TRUE(Near(renderer.GetBounds().extents, {4, 2, 2.5f}));
}

TEST_F(SkinnedMeshRendererTest, WeightsFollowTheMeshsShapeCount) {
    auto plain = std::make_shared<Mesh>("Plain");
    plain->SetVertices({{0, 0, 0}});
    // A non-zero weight that must be gone once another mesh has been assigned, even after the
    // first mesh comes back.
    renderer.SetBlendShapeWeight(1, 40);
    renderer.SetMesh(plain);
    ErrorLog errors;
    renderer.SetBlendShapeWeight(0, 10);
    EXPECT_TRUE(errors.OneErrorMentioning({"'Wheel'", "blend shape 0 does not exist", "has 0"}));
    renderer.SetMesh(mesh);
    EXPECT_EQ(renderer.GetBlendShapeWeight(1), 0.0f) << "a new mesh starts from weight 0";
}

TEST_F(SkinnedMeshRendererTest, RefusesBadIndicesAndWeights) {
    renderer.SetBlendShapeWeight(0, 30);
    {
        ErrorLog errors;
        // With two shapes the valid indices are 0 and 1.
        renderer.SetBlendShapeWeight(2, 10);
        EXPECT_TRUE(errors.OneErrorMentioning({"'Wheel'", "blend shape 2", "has 2"}));
    }
    {
        ErrorLog errors;
        renderer.SetBlendShapeWeight(0, std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(errors.OneErrorMentioning({"finite"}));
        // The earlier weight of 30 survives the refused NaN.
        EXPECT_EQ(renderer.GetBlendShapeWeight(0), 30.0f);
    }
    {
        ErrorLog errors;
        // Reading with a bad index reports an error as well, and yields 0.
        EXPECT_EQ(renderer.GetBlendShapeWeight(-1), 0.0f);
        EXPECT_TRUE(errors.OneErrorMentioning({"blend shape -1"}));
    }
}

}  // namespace
}  // namespace Platform
