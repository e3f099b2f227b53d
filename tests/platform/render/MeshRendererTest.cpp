/*
 * Places mesh renderers in a scene and reads back their bounds, matrices, materials, visibility
 * and draw order, without drawing anything. The fixture hands each test a new scene, one box mesh
 * and one green material; renderers share these two, so material tests can tell a private copy
 * from the shared asset by comparing pointers. Tests create an object, set its transform, add a
 * renderer and then change one thing at a time. Expected values are worked out by hand from the
 * box size, the parent chain or the camera position.
 */
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;
using RenderTesting::Near;

class MeshRendererTest : public ::testing::Test {
protected:
    // The three numbers are full edge lengths, so the unscaled half extents are 1.25, 0.5 and 1.
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(MeshBuilder::Box({2.5f, 1.0f, 2.0f}, "Tile"));
    std::shared_ptr<Material> tileMaterial = std::make_shared<Material>("TileMat", Color(0, 1, 0, 1));
    Scene scene;
};

TEST_F(MeshRendererTest, WorldBoundsFollowScaleRotationAndParents) {
    auto& parent = scene.CreateObject("Finish");
    parent.GetTransform().SetPosition({100, 2, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& tile = scene.CreateObject("Tile", &parent);
    tile.GetTransform().SetLocalPosition({1, 0, 0});
    auto& renderer = tile.AddComponent<MeshRenderer>(box, tileMaterial);

    // The child's local offset of 1 is doubled by the parent's scale, giving 100 + 2 × 1 = 102 for
    // x, and the half extents double from 1.25, 0.5, 1 to 2.5, 1, 2.
    Bounds b = renderer.GetBounds();
    EXPECT_TRUE(Near(b.center, {102, 2, 0}));
    EXPECT_TRUE(Near(b.extents, {2.5f, 1.0f, 2.0f}));
    EXPECT_NEAR(b.GetSize().x, 5.0f, 1e-4f) << "a tile's length is its world width";

    // A quarter turn about z swaps the x and y extents; 45° gives the box around the turned box.
    tile.GetTransform().SetLocalEulerAngles({0, 0, 90});
    b = renderer.GetBounds();
    EXPECT_TRUE(Near(b.extents, {1.0f, 2.5f, 2.0f}));
    tile.GetTransform().SetLocalEulerAngles({0, 0, 45});
    b = renderer.GetBounds();
    // Each turned half edge adds its projection on the axis: 2.5 × cos 45° + 1 × sin 45° = 3.5 ×
    // 0.7071, about 2.475, the same for x and y.
    const float e = (2.5f + 1.0f) * std::sqrt(0.5f);
    EXPECT_TRUE(Near(b.extents, {e, e, 2.0f}));
    // The box is tight: it holds every turned corner, and some corner touches its top.
    const Bounds slack(b.center, b.extents + Vector3{1e-4f, 1e-4f, 1e-4f});
    // Starts far below the box, so the first corner replaces it.
    float top = -1e9f;
    for (const Vector3& v : box->GetVertices()) {
        const Vector3 corner = tile.GetTransform().TransformPoint(v);
        EXPECT_TRUE(slack.Contains(corner));
        top = std::max(top, corner.y);
    }
    EXPECT_NEAR(top, b.GetMax().y, 1e-4f);

    // The new scale replaces the child's old one and still multiplies with the parent's 2, so y
    // becomes 0.5 × 3 × 2 = 3 while x and z return to their unturned values.
    tile.GetTransform().SetLocalScale({1, 3, 1});
    tile.GetTransform().SetLocalEulerAngles({0, 0, 0});
    EXPECT_TRUE(Near(renderer.GetBounds().extents, {2.5f, 3.0f, 2.0f}));
}

// A parent turned about three axes and an unevenly scaled child make the order of the matrix
// products matter; swapping two of them would move the test points.
TEST_F(MeshRendererTest, LocalToWorldMatchesTheTransformChain) {
    auto& a = scene.CreateObject("a");
    a.GetTransform().SetPosition({3, -1, 2});
    a.GetTransform().SetLocalEulerAngles({10, 20, 30});
    auto& b = scene.CreateObject("b", &a);
    b.GetTransform().SetLocalPosition({1, 2, 3});
    b.GetTransform().SetLocalEulerAngles({0, 0, 60});
    b.GetTransform().SetLocalScale({0.5f, 2, 1});
    auto& renderer = b.AddComponent<MeshRenderer>(box, tileMaterial);
    const Matrix4x4 m = renderer.GetLocalToWorldMatrix();
    // The origin shows the translation alone, the second point adds the x axis, and the third
    // mixes all three axes.
    for (const Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{-2, 3, 0.5f}}) {
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), b.GetTransform().TransformPoint(p)));
    }
}

TEST_F(MeshRendererTest, OwnMaterialInstancesColourRenderersApart) {
    auto& first = scene.CreateObject("Tile 0").AddComponent<MeshRenderer>(box, tileMaterial);
    auto& second = scene.CreateObject("Tile 1").AddComponent<MeshRenderer>(box, tileMaterial);
    auto& third = scene.CreateObject("Tile 2").AddComponent<MeshRenderer>(box, tileMaterial);

    // Asking for the material through GetMaterial gives this renderer its own instance; the
    // address check below proves that a second call returns the same one.
    Material& own = first.GetMaterial();
    EXPECT_EQ(&own, &first.GetMaterial()) << "the instance is made once";
    EXPECT_EQ(own.GetName(), "TileMat (Instance)");
    own.SetColor(Material::ColorID(), Color::White());
    second.GetMaterial().SetColor({1, 0, 0, 1});

    EXPECT_EQ(tileMaterial->GetColor(), Color(0, 1, 0, 1));
    EXPECT_EQ(first.GetDrawMaterial(0)->GetColor(), Color::White());
    EXPECT_EQ(second.GetDrawMaterial(0)->GetColor(), Color(1, 0, 0, 1));
    // The third renderer was never asked for its own material, so it still draws with the shared
    // pointer itself, not with an equal copy.
    EXPECT_EQ(third.GetDrawMaterial(0), tileMaterial.get());

    // Writing the shared asset reaches every renderer still drawing with it, and only those.
    tileMaterial->SetColor({0, 0, 1, 1});
    EXPECT_EQ(third.GetDrawMaterial(0)->GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(first.GetDrawMaterial(0)->GetColor(), Color::White());

    // Assigning a shared material again drops the instance.
    first.SetSharedMaterial(tileMaterial);
    EXPECT_EQ(first.GetDrawMaterial(0), tileMaterial.get());
}

TEST_F(MeshRendererTest, GetMaterialWithoutAnyMaterialReportsAndGivesAPlainOne) {
    auto& renderer = scene.CreateObject("Prize").AddComponent<MeshRenderer>();
    renderer.SetMesh(box);
    // The log must exist before GetMaterial runs, because it collects just the lines written
    // during its lifetime.
    ErrorLog errors;
    Material& m = renderer.GetMaterial();
    EXPECT_TRUE(errors.OneErrorMentioning({"'Prize'", "no material"}));
    EXPECT_EQ(m.GetColor(), Color::White());
    // The plain white material counts as the renderer's own from here on.
    EXPECT_EQ(renderer.GetMaterialCount(), 1);
}

TEST_F(MeshRendererTest, DrawnOnlyWhenVisibleActiveAndGivenAMesh) {
    auto& object = scene.CreateObject("Coin");
    auto& renderer = object.AddComponent<MeshRenderer>(nullptr, tileMaterial);
    // Visible, active and with a material, but a missing mesh alone is enough to keep it from
    // being drawn.
    EXPECT_FALSE(renderer.IsDrawn());
    // Without a mesh the bounds shrink to a point at the object's position, with zero extents.
    EXPECT_EQ(renderer.GetBounds(), Bounds(object.GetTransform().GetPosition(), {}));
    renderer.SetMesh(box);
    EXPECT_TRUE(renderer.IsDrawn());
    renderer.SetVisible(false);
    EXPECT_FALSE(renderer.IsDrawn());
    renderer.SetVisible(true);
    // The renderer's own visible flag is true again here, so the object's inactive state must be
    // what hides it.
    object.SetActive(false);
    EXPECT_FALSE(renderer.IsDrawn());
}

TEST_F(MeshRendererTest, DrawOrderIsSortingOrderThenBackToFront) {
    auto& cameraObject = scene.CreateObject("Camera");
    // An unturned camera looks along +z, so from z = -10 an object at z = 0 has depth 10 and one
    // at z = 5 has depth 15.
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    const Camera& camera = cameraObject.AddComponent<Camera>();
    auto& nearObject = scene.CreateObject("near");
    auto& farObject = scene.CreateObject("far");
    farObject.GetTransform().SetPosition({0, 0, 5});
    const auto& nearRenderer = nearObject.AddComponent<MeshRenderer>(box, tileMaterial);
    const auto& farRenderer = farObject.AddComponent<MeshRenderer>(box, tileMaterial);
    const float nearDepth = nearRenderer.GetViewDepth(camera);
    const float farDepth = farRenderer.GetViewDepth(camera);
    EXPECT_NEAR(nearDepth, 10.0f, 1e-4f);
    EXPECT_NEAR(farDepth, 15.0f, 1e-4f);
    // Arguments come in pairs of sorting order and depth. With equal orders the larger depth goes
    // first, so nearer things cover farther ones.
    EXPECT_TRUE(Renderer::DrawsBefore(0, farDepth, 0, nearDepth));
    EXPECT_FALSE(Renderer::DrawsBefore(0, nearDepth, 0, farDepth));
    EXPECT_TRUE(Renderer::DrawsBefore(-100, nearDepth, 0, farDepth)) << "the sky goes first whatever its depth";
}

}  // namespace
}  // namespace Platform
