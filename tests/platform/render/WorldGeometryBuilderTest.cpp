/*
 * Builds screen geometry from small scenes and checks where labels and boxes land, in what order,
 * and what is left out. The fixture sets up a camera at z = -10, a screen size and a text
 * rasteriser with a fixed answer, so positions can be computed independently through the camera.
 * Build fills one vertex list for the whole scene and, when given a rasteriser, a list of text
 * quads that note their place in it. Deformers change a renderer's vertices in world space before
 * they are projected.
 */
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshDeformer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/WorldGeometryBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Platform {
namespace {

constexpr Vector2 kScreen{90.0f, 160.0f};

/// Every label rasterises to the same 200 × 60 pixels; the sizes asked for are kept.
class FixedRasters : public WorldGeometryBuilder::TextRasters {
public:
    // Notes each request, so a test can tell which labels were measured and at what size, and that
    // skipped ones were not.
    Vector2 RasterSize(const Text&, int pixelSize) override {
        asked.push_back(pixelSize);
        return {200.0f, 60.0f};
    }
    std::vector<int> asked;
};

/// Moves every drawn vertex one metre to the right.
class ShiftRight : public MeshDeformer {
public:
    // Receives positions already in world space, so the shift is one metre whatever the object's
    // own scale or turn.
    void DeformWorldVertices(std::span<Vector3> vertices) const override {
        for (Vector3& v : vertices) v.x += 1.0f;
    }
};

class WorldGeometryBuilderTest : public ::testing::Test {
protected:
    WorldGeometryBuilderTest() {
        SceneObject& eye = scene.CreateObject("Main Camera");
        eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &eye.AddComponent<Camera>();
        camera->SetFieldOfView(60.0f);
        camera->SetClipPlanes(0.3f, 100.0f);
        // Must match kScreen, which is also what the tests pass to Build; the expected pixels are
        // computed with the same pair.
        camera->SetAspect(kScreen.x / kScreen.y);
    }

    MeshRenderer& AddBox(const char* name, Vector3 position) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<MeshRenderer>(std::make_shared<Mesh>(MeshBuilder::Box({1.0f, 1.0f, 1.0f}, name)),
                                                 std::make_shared<Material>(name, Color::White()));
    }

    // The position is set after parenting and is a world position, so a parent's transform does
    // not shift the label.
    Text& AddLabel(const char* name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        Text& text = object.AddComponent<Text>();
        text.SetText("1600");
        text.SetFontSize(50.0f);
        text.SetColor({1.0f, 0.9f, 0.2f, 1.0f});
        return text;
    }

    /// Screen pixel (top-left origin) of a world point.
    Vector2 Pixel(Vector3 world) const {
        // The camera measures y from the bottom of the screen while the vertices count from the
        // top, so y is flipped.
        const Vector3 s = camera->WorldToScreenPoint(world, kScreen);
        return {s.x, kScreen.y - s.y};
    }

    void Build() { builder.Build(scene, *camera, kScreen, vertices, rasters, texts); }

    Scene scene;
    Camera* camera = nullptr;
    WorldGeometryBuilder builder;
    FixedRasters rasters;
    std::vector<ScreenVertex> vertices;
    std::vector<WorldGeometryBuilder::TextQuad> texts;
};

TEST_F(WorldGeometryBuilderTest, AWorldLabelIsAQuadAtItsTransformSizedByItsFontAndSortedWithTheWorld) {
    MeshRenderer& far = AddBox("Far", {0.0f, 0.0f, 2.0f});
    AddBox("Near", {0.0f, -2.0f, -2.0f});
    AddLabel("Label", {1.0f, 0.5f, 0.0f});

    // Built without a rasteriser first, so the list holds the vertices of the two boxes alone.
    builder.Build(scene, *camera, kScreen, vertices);
    // Counts the far box's vertices as the difference between both boxes and the near one alone.
    // Drawing goes from back to front, so the far box fills the start of the list and the label
    // between the boxes must have exactly this offset. Visibility is restored before the final
    // build.
    const std::size_t farAlone = [&] {
        far.SetVisible(false);
        std::vector<ScreenVertex> nearOnly;
        builder.Build(scene, *camera, kScreen, nearOnly);
        far.SetVisible(true);
        return vertices.size() - nearOnly.size();
    }();
    Build();

    ASSERT_EQ(texts.size(), 1u);
    const WorldGeometryBuilder::TextQuad& quad = texts.front();
    EXPECT_EQ(quad.pixelSize, 50);
    EXPECT_EQ(rasters.asked, std::vector<int>{50});
    EXPECT_EQ(static_cast<std::size_t>(quad.vertexOffset), farAlone)
        << "drawn over the box behind it and under the one in front";
    // 200 × 60 pixels at 50 pixels to a font of 50: 200 / 50 × 0.4 m = 1.6 m wide, 0.48 m tall,
    // centred on the label's position.
    const float w = 200.0f / 50.0f * 50.0f * WorldGeometryBuilder::WorldUnitsPerFontUnit * 0.5f;
    // Both w and h are half sizes, 0.8 m and 0.24 m, because the corners are measured from the
    // centre.
    const float h = 60.0f / 50.0f * 50.0f * WorldGeometryBuilder::WorldUnitsPerFontUnit * 0.5f;
    // Clockwise from the top left as the camera sees it, the order in which the quad stores its
    // corners.
    const Vector3 expected[4] = {
        {1.0f - w, 0.5f + h, 0.0f}, {1.0f + w, 0.5f + h, 0.0f}, {1.0f + w, 0.5f - h, 0.0f}, {1.0f - w, 0.5f - h, 0.0f}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(::testing::Message() << "corner " << k);
        const Vector2 p = Pixel(expected[k]);
        EXPECT_NEAR(quad.corners[k].x, p.x, 1e-3f);
        EXPECT_NEAR(quad.corners[k].y, p.y, 1e-3f);
        EXPECT_EQ(quad.corners[k].r, 255);
        // Expected bytes go through the same conversion as the builder's, so rounding cannot cause
        // a mismatch.
        EXPECT_EQ(quad.corners[k].g, ScreenVertex::ToByte(0.9f));
        EXPECT_EQ(quad.corners[k].b, ScreenVertex::ToByte(0.2f));
    }
    EXPECT_EQ(builder.GetLastStats().texts, 1);
}

TEST_F(WorldGeometryBuilderTest, LabelsOnACanvasOrOutOfViewAreNotWorldLabels) {
    struct Case {
        const char* what;
        void (*arrange)(Scene& scene, Text& text);
    };
    // Each entry takes a label that would be visible at the origin and gives it one reason to be
    // left out.
    const Case cases[] = {
        {"under a canvas",
         [](Scene& scene, Text& text) {
             SceneObject& canvas = scene.CreateObject("Canvas");
             canvas.AddComponent<Canvas>();
             text.GetObject().SetParent(&canvas);
         }},
        {"behind the camera",
         [](Scene&, Text& text) {
             // The camera stands at z = -10 and looks along +z, so -20 is behind it.
             text.GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
         }},
        {"far off to the side",
         [](Scene&, Text& text) {
             text.GetTransform().SetPosition({80.0f, 0.0f, 0.0f});
         }},
        {"turned away from the camera",
         [](Scene&, Text& text) {
             // Half a turn about y shows the camera the back of the text.
             text.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});
         }},
        {"empty", [](Scene&, Text& text) { text.SetText(""); }},
        {"switched off", [](Scene&, Text& text) { text.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text& text = AddLabel("Label", {0.0f, 0.0f, 0.0f});
        c.arrange(scene, text);
        // The rasteriser is shared by all cases, so earlier requests are wiped before the build.
        rasters.asked.clear();
        Build();
        EXPECT_TRUE(texts.empty());
        // The turned label must not be drawn either, but it is exempt from this check, so
        // measuring it before it is dropped is allowed.
        if (std::string(c.what) != "turned away from the camera") {
            EXPECT_TRUE(rasters.asked.empty()) << "nothing is rasterised for it";
        }
        // Removes the label so the next case starts without it; the reference must not be used
        // after this.
        scene.DestroyImmediate(text.GetObject());
    }
}

TEST_F(WorldGeometryBuilderTest, ARendererIsDrawnWithTheVerticesItsObjectsDeformerBent) {
    // Left of the view, so it shows its front and its right side whether moved or not.
    MeshRenderer& box = AddBox("Box", {-3.0f, 0.0f, 0.0f});
    builder.Build(scene, *camera, kScreen, vertices);
    // A copy, since the next build writes into the same vector.
    const std::vector<ScreenVertex> plain = vertices;

    ShiftRight& deformer = box.GetObject().AddComponent<ShiftRight>();
    builder.Build(scene, *camera, kScreen, vertices);
    // An equal count means the same faces are showing, without which comparing the left edges
    // would mean little.
    ASSERT_EQ(vertices.size(), plain.size());
    // The box is 1 m wide around x = -3 and its front face lies at z = -0.5, so the projected
    // distance between -3.5 and -2.5 there is one metre in pixels at that depth.
    const float metre = Pixel({-2.5f, 0.0f, -0.5f}).x - Pixel({-3.5f, 0.0f, -0.5f}).x;
    // The leftmost vertex belongs to the front face, which is nearer and so projects farther from
    // the screen's centre than the back.
    const auto minX = [](const std::vector<ScreenVertex>& v) {
        return std::min_element(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.x < b.x; })->x;
    };
    EXPECT_NEAR(minX(vertices) - minX(plain), metre, 0.05f) << "the front face's left edge moved one metre right";

    deformer.SetEnabled(false);
    builder.Build(scene, *camera, kScreen, vertices);
    EXPECT_FLOAT_EQ(minX(vertices), minX(plain)) << "a switched-off deformer bends nothing";
}

}  // namespace
}  // namespace Platform
