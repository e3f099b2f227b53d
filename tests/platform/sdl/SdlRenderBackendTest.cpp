/*
 * Renders small 3D scenes offscreen and compares single pixels with colours worked out from the
 * material, light, fog or sky. A test fills the fixture's scene, draws it through the camera, and
 * finds the pixel to check by projecting a world point with that same camera. Where light would
 * blur the question, the test swaps in a backend made with a light strength of zero, so that
 * colours come out exact. The frame statistics show what was skipped as well as what was drawn.
 */
#include "platform/engine/Scene.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/sdl/SdlRenderBackend.h"

#include "SdlTestSupport.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

using SdlTesting::AddBox;
using SdlTesting::AddCamera;
using SdlTesting::AddSky;
using SdlTesting::Capture;
using SdlTesting::Near;
using SdlTesting::PixelAt;
using SdlTesting::Times;

constexpr int kWidth = 90;
constexpr int kHeight = 160;
constexpr Color kTop{0.2f, 0.4f, 0.9f};
constexpr Color kBottom{0.9f, 0.6f, 0.3f};
constexpr Color kRed{0.8f, 0.1f, 0.1f};
constexpr Color kGreen{0.1f, 0.8f, 0.2f};

// Camera and settings are references into the scene, so scene has to be declared before them. A
// test may replace the backend, but must do so before it draws or reads anything from it.
class SdlWorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(backend, nullptr); }

    // Draws one frame and returns the colour at the pixel where the given world point appears. The
    // point should lie on the surface facing the camera, or the pixel shows whatever covers it.
    Color Draw(Vector3 world) {
        backend->DrawFrame(scene, &camera);
        return PixelAt(Capture(*backend), camera, world);
    }

    std::unique_ptr<SdlRenderBackend> backend = SdlTesting::MakeOffscreen(kWidth, kHeight);
    Scene scene;
    RenderSettings& settings = scene.AddSystem<RenderSettings>();
    Camera& camera = AddCamera(scene, {0.0f, 0.0f, -10.0f}, static_cast<float>(kWidth) / kHeight);
};

TEST_F(SdlWorldRenderTest, SkyGradientFillsTheViewFromBottomToTop) {
    AddSky(camera, kTop, kBottom);
    backend->DrawFrame(scene, &camera);
    const PixelImage image = Capture(*backend);
    const float tolerance = 4.0f / 255.0f;
    for (int x : {0, kWidth / 2, kWidth - 1}) {
        EXPECT_TRUE(Near(image.GetPixel(x, 0), kTop, tolerance)) << "top row, x " << x;
        EXPECT_TRUE(Near(image.GetPixel(x, kHeight - 1), kBottom, tolerance)) << "bottom row, x " << x;
        EXPECT_TRUE(Near(image.GetPixel(x, kHeight / 2), Color::Lerp(kBottom, kTop, 0.5f), tolerance))
            << "middle, x " << x;
    }
    // Blue falls from 0.9 to 0.3, about 153 of 255 steps over 159 rows, so roughly one step a row.
    // The limit of six leaves room for rounding but catches visible bands.
    for (int y = 1; y < kHeight; ++y) {
        ASSERT_LE(image.GetPixel(kWidth / 2, y).b, image.GetPixel(kWidth / 2, y - 1).b) << "no step back at row " << y;
        ASSERT_LE(image.GetPixel(kWidth / 2, y - 1).b - image.GetPixel(kWidth / 2, y).b, 6.0f / 255.0f)
            << "a smooth gradient, no visible band at row " << y;
    }
}

TEST_F(SdlWorldRenderTest, BoxShowsItsColourFrontAndTopLitDifferently) {
    AddSky(camera, kTop, kBottom);
    // Raised above the box's top at height 1, since from eye height 0 the top face could not be
    // seen.
    camera.GetTransform().SetPosition({0.0f, 2.5f, -10.0f});
    backend->DrawFrame(scene, &camera);
    // The sky is made of world triangles too, so its share is counted before the box exists and
    // subtracted at the end.
    const int skyTriangles = backend->GetLastFrameStats().worldTriangles;
    AddBox(scene, "Block", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, kRed);

    backend->DrawFrame(scene, &camera);
    const PixelImage image = Capture(*backend);
    const WorldGeometryBuilder& world = backend->GetWorldBuilder();
    // Both points are the centres of their faces, well away from edges where two colours could
    // mix.
    const Color front = PixelAt(image, camera, {0.0f, 0.0f, -1.0f});
    const Color top = PixelAt(image, camera, {0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(Near(front, Times(kRed, world.LightFactor({0.0f, 0.0f, -1.0f}))));
    EXPECT_TRUE(Near(top, Times(kRed, world.LightFactor({0.0f, 1.0f, 0.0f}))));
    EXPECT_GT(top.r, front.r + 0.03f) << "the top strip must read brighter than the front face";
    // Beside the box the sky is untouched: only the faces turned to the camera were drawn.
    const Vector3 beside = camera.WorldToScreenPoint({-2.5f, 0.0f, -1.0f}, {kWidth, kHeight});
    // Screen points count y from the bottom, so y over the height is the share of kTop in the
    // gradient at that row.
    EXPECT_TRUE(
        Near(PixelAt(image, camera, {-2.5f, 0.0f, -1.0f}), Color::Lerp(kBottom, kTop, beside.y / kHeight), 0.02f));
    // Two faces of two triangles each; the box's other four faces are turned away or edge on.
    EXPECT_EQ(backend->GetLastFrameStats().worldTriangles - skyTriangles, 4)
        << "only the front and the top face the camera";
}

TEST_F(SdlWorldRenderTest, WithoutLightTheBoxHasExactlyItsMaterialTimesVertexColour) {
    backend = SdlTesting::MakeOffscreen(kWidth, kHeight, 0.0f);
    MeshRenderer& box = AddBox(scene, "Tinted", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, kRed);
    // One colour for each vertex, halving red alone: 0.8 * 0.5 = 0.4, while green and blue stay at
    // 0.1.
    std::vector<Color> half(static_cast<std::size_t>(box.GetMesh()->GetVertexCount()), Color(0.5f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(box.GetMesh()->SetColors(half));
    EXPECT_TRUE(Near(Draw({0.0f, 0.0f, -1.0f}), Color(kRed.r * 0.5f, kRed.g, kRed.b)));
}

// A box position with the fog share expected there. The camera stands at z -10 and the front face
// at boxZ - 1, so the depth is boxZ + 9: a box at 20 gives 29 of 50, or 0.58.
struct FogCase {
    float boxZ;
    /// Fog share at the box's front face: its view depth over the fog end (start 0, end 50).
    float fog;
};

class SdlFogTest : public SdlWorldRenderTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(SdlFogTest, FogBlendsTowardsTheFogColourWithDepth) {
    // Without light, the pixel is a plain mix of the box's colour and the fog's.
    backend = SdlTesting::MakeOffscreen(kWidth, kHeight, 0.0f);
    const Color fogColor{0.7f, 0.75f, 0.8f};
    settings.SetFogEnabled(true);
    settings.SetFogColor(fogColor);
    settings.SetFogDistances(0.0f, 50.0f);
    const FogCase c = GetParam();
    AddBox(scene, "Far block", {0.0f, 0.0f, c.boxZ}, {2.0f, 2.0f, 2.0f}, kRed);
    EXPECT_TRUE(Near(Draw({0.0f, 0.0f, c.boxZ - 1.0f}), Color::Lerp(kRed, fogColor, c.fog)));
}

INSTANTIATE_TEST_SUITE_P(Depths, SdlFogTest,
                         ::testing::Values(FogCase{0.0f, 9.0f / 50.0f}, FogCase{20.0f, 29.0f / 50.0f},
                                           FogCase{45.0f, 1.0f}));  // 54 m: past the fog's end, all fog

TEST_F(SdlWorldRenderTest, NearerRenderersCoverFartherOnesUnlessTheirSortingOrderIsLower) {
    // The near box is made first, so drawing in hierarchy order would bury it.
    MeshRenderer& nearBox = AddBox(scene, "Near", {0.0f, 0.0f, -3.0f}, {1.0f, 1.0f, 1.0f}, kGreen);
    AddBox(scene, "Far", {0.0f, 0.0f, 3.0f}, {6.0f, 6.0f, 1.0f}, kRed);
    const Color lit = Times(kGreen, backend->GetWorldBuilder().LightFactor({0.0f, 0.0f, -1.0f}));
    EXPECT_TRUE(Near(Draw({0.0f, 0.0f, -3.5f}), lit));

    // Sorting order outranks distance: the lower value puts the near box first, and the far box is
    // then painted over it. Both front faces point the same way, so they share one light factor.
    nearBox.SetSortingOrder(-1);
    EXPECT_TRUE(
        Near(Draw({0.0f, 0.0f, -3.5f}), Times(kRed, backend->GetWorldBuilder().LightFactor({0.0f, 0.0f, -1.0f}))));
}

TEST_F(SdlWorldRenderTest, GeometryBehindTheCameraIsClippedNotMirrored) {
    const Color blue{0.1f, 0.3f, 0.9f};
    AddSky(camera, blue, blue);
    // A road slab from behind the camera to far ahead, below the eye: unclipped corners behind the
    // camera would project upside down across the upper half of the picture.
    AddBox(scene, "Road", {0.0f, -2.0f, 0.0f}, {30.0f, 1.0f, 40.0f}, kRed);
    backend->DrawFrame(scene, &camera);
    const PixelImage image = Capture(*backend);
    // The road's top lies below the eye, so everything above the middle row must be sky. The loop
    // stops at row 72, a few rows short of the horizon at 80.
    for (int y = 0; y < kHeight / 2 - 4; y += 4) {
        for (int x = 0; x < kWidth; x += 8) {
            ASSERT_TRUE(Near(image.GetPixel(x, y), blue)) << "not sky at (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(image.GetPixel(kWidth / 2, kHeight - 2).r, 0.6f) << "the road's top must fill the bottom of the view";
}

// Each box is left out for a different reason: beside the view, beyond its far end, set invisible,
// and on an inactive object. No sky is added here, so the triangle count can be expected to be
// exactly zero.
TEST_F(SdlWorldRenderTest, ObjectsOutsideTheViewOrSwitchedOffCostNothing) {
    AddBox(scene, "Left", {-40.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, kRed);
    AddBox(scene, "Beyond far", {0.0f, 0.0f, 200.0f}, {1.0f, 1.0f, 1.0f}, kRed);
    MeshRenderer& hidden = AddBox(scene, "Hidden", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, kRed);
    hidden.SetVisible(false);
    AddBox(scene, "Off", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, kRed).GetObject().SetActive(false);
    backend->DrawFrame(scene, &camera);
    EXPECT_EQ(backend->GetLastFrameStats().renderers, 0);
    EXPECT_EQ(backend->GetLastFrameStats().worldTriangles, 0);
}

TEST_F(SdlWorldRenderTest, SkinnedMeshesAreDrawnAsTheirBlendShapesDeformThem) {
    backend = SdlTesting::MakeOffscreen(kWidth, kHeight, 0.0f);
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Box({1.0f, 1.0f, 1.0f}, "Wheel"));
    // The shape needs one offset for each vertex. As all are equal, the whole box slides two units
    // to the right at weight 100, and its old place, half a unit either side of 0, is left bare.
    ASSERT_TRUE(mesh->AddBlendShape(
        "Shift", std::vector<Vector3>(static_cast<std::size_t>(mesh->GetVertexCount()), {2.0f, 0.0f, 0.0f})));
    SkinnedMeshRenderer& wheel =
        scene.CreateObject("Wheel").AddComponent<SkinnedMeshRenderer>(mesh, std::make_shared<Material>("Tire", kGreen));
    EXPECT_TRUE(Near(Draw({0.0f, 0.0f, -0.5f}), kGreen));
    wheel.SetBlendShapeWeight(0, 100.0f);
    EXPECT_TRUE(Near(Draw({2.0f, 0.0f, -0.5f}), kGreen));
    EXPECT_TRUE(Near(Draw({0.0f, 0.0f, -0.5f}), Color::Black())) << "the undeformed place is empty";
}

TEST_F(SdlWorldRenderTest, ParticlesAreDrawnWhereTheyAreInTheirColour) {
    backend = SdlTesting::MakeOffscreen(kWidth, kHeight, 0.0f);
    SceneObject& emitter = scene.CreateObject("Confetti");
    emitter.GetTransform().SetPosition({1.0f, 1.0f, 0.0f});
    ParticleSystem::Settings s;
    s.capacity = 4;
    // Equal lower and upper limits leave no spread in size or colour, so the expected pixel is
    // known in advance.
    s.sizeMin = s.sizeMax = 0.8f;
    s.startColorA = s.startColorB = Color(1.0f, 0.9f, 0.1f);
    ParticleSystem& particles = emitter.AddComponent<ParticleSystem>(s);
    particles.Emit(1);
    ASSERT_EQ(particles.GetParticleCount(), 1);
    // Samples where the particle itself reports to be, so the test does not rely on where around
    // the emitter it was born.
    EXPECT_TRUE(Near(Draw(particles.GetParticles()[0].position), Color(1.0f, 0.9f, 0.1f)));
    EXPECT_EQ(backend->GetLastFrameStats().particles, 1);
}

TEST_F(SdlWorldRenderTest, WithoutCameraOnlyTheBackgroundIsDrawn) {
    settings.SetBackgroundColor({0.3f, 0.2f, 0.1f});
    AddBox(scene, "Block", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, kRed);
    // The block stands in the middle of the view, so the sampled centre pixel would turn red if
    // the world were drawn without a camera.
    backend->DrawFrame(scene, nullptr);
    EXPECT_TRUE(Near(Capture(*backend).GetPixel(kWidth / 2, kHeight / 2), {0.3f, 0.2f, 0.1f}));
    EXPECT_EQ(backend->GetLastFrameStats().worldTriangles, 0);
}

TEST_F(SdlWorldRenderTest, AnOpaqueBackdropShorterThanTheScreenCarriesItsEdgeRowsToTheTopAndBottom) {
    // A picture a third of the screen's height, its top row sky-coloured and its bottom row
    // meadow-coloured, as on a phone longer than the pictures were painted for.
    settings.SetBackgroundColor({0.0f, 0.0f, 0.0f});
    // 160 / 3 is 53 rows in whole numbers. Only row 0 and row 52 differ from the red between them,
    // so a wrong row carried outwards would show at once.
    PixelImage picture(kWidth, kHeight / 3);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const bool top = y == 0;
            const bool bottom = y == picture.GetHeight() - 1;
            picture.SetPixel(x, y, top ? kTop : bottom ? kGreen : kRed);
        }
    }
    Backdrop::Layer layer;
    layer.picture = picture;
    layer.horizonRow = picture.GetHeight() / 2;
    layer.opaque = true;
    std::vector<Backdrop::Layer> layers;
    layers.push_back(layer);
    scene.CreateObject("Backdrop").AddComponent<Backdrop>().SetLayers(std::move(layers));

    backend->DrawFrame(scene, &camera);
    const PixelImage frame = Capture(*backend);
    // The frame's black background would show here if the strip above the picture were left
    // unfilled; the sample near the bottom guards the strip below in the same way.
    EXPECT_TRUE(Near(frame.GetPixel(kWidth / 2, 1), kTop)) << "above the picture";
    EXPECT_TRUE(Near(frame.GetPixel(kWidth / 2, kHeight / 2), kRed)) << "the picture itself";
    EXPECT_TRUE(Near(frame.GetPixel(kWidth / 2, kHeight - 2), kGreen)) << "below the picture";
}

}  // namespace
}  // namespace Platform
