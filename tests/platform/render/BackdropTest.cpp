#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Platform {
namespace {

constexpr Vector2 kScreen{540.0f, 960.0f};

struct PlaceCase {
    const char* what;
    /// Camera pitch (down positive) and heading, degrees; its position.
    float pitch;
    float yaw;
    Vector3 position;
    /// Where the layer's horizon row lands, pixels from the top, and how far its first copy's
    /// left edge lies left of the screen's, pixels (0 to width).
    float horizonY;
    float slidLeft;
};

// A 1000-pixel-wide layer with its horizon on row 300 and 5 pixels of slide per metre, seen
// through a 60° camera: tan 30° is 0.577, so one pixel of view is 0.577 / 480 of a radian's
// tangent vertically, and 540 / 2 / (0.577 × 0.5625) = 831 pixels per radian across.
TEST(BackdropTest, EachLayerSitsOnTheHorizonAndSlidesWithTheCameraTurnAndTravel) {
    const PlaceCase cases[] = {
        {"level, at the origin", 0.0f, 0.0f, {}, 480.0f, 0.0f},
        {"looking down 10°: the horizon rises",
         10.0f,
         0.0f,
         {},
         480.0f - 480.0f * std::tan(10.0f * Mathf::Deg2Rad) / std::tan(30.0f * Mathf::Deg2Rad),
         0.0f},
        {"height does not move the horizon", 0.0f, 0.0f, {0.0f, 25.0f, 0.0f}, 480.0f, 0.0f},
        {"10 m along the road: 50 px", 0.0f, 0.0f, {10.0f, 0.0f, 0.0f}, 480.0f, 50.0f},
        {"a whole picture and more: wraps", 0.0f, 0.0f, {230.0f, 0.0f, 0.0f}, 480.0f, 150.0f},
        {"back before the start: still to the left", 0.0f, 0.0f, {-10.0f, 0.0f, 0.0f}, 480.0f, 950.0f},
        {"turned 10° towards +x",
         0.0f,
         10.0f,
         {},
         480.0f,
         10.0f * Mathf::Deg2Rad * 270.0f / (std::tan(30.0f * Mathf::Deg2Rad) * 0.5625f)},
    };
    Backdrop::Layer layer;
    layer.picture = PixelImage(1000, 600);
    layer.horizonRow = 300;
    layer.parallax = 5.0f;
    for (const PlaceCase& c : cases) {
        Scene scene;
        SceneObject& object = scene.CreateObject("Camera");
        Camera& camera = object.AddComponent<Camera>();
        camera.SetFieldOfView(60.0f);
        camera.SetAspect(kScreen.x / kScreen.y);
        object.GetTransform().SetPosition(c.position);
        object.GetTransform().SetLocalEulerAngles({c.pitch, c.yaw, 0.0f});
        const Backdrop::Placement at = Backdrop::Place(layer, camera, kScreen);
        EXPECT_NEAR(at.y, c.horizonY - 300.0f, 1.0f) << c.what;
        EXPECT_NEAR(-at.x, c.slidLeft, 1.0f) << c.what;
        EXPECT_LE(at.x, 0.0f) << c.what;
        EXPECT_GT(at.x, -1000.0f) << c.what;
    }
}

TEST(BackdropTest, EveryNewSetOfLayersHasAVersionNoOtherBackdropHad) {
    Scene scene;
    Backdrop& a = scene.CreateObject("A").AddComponent<Backdrop>();
    Backdrop& b = scene.CreateObject("B").AddComponent<Backdrop>();
    EXPECT_EQ(a.GetVersion(), 0);
    a.SetLayers({});
    b.SetLayers({});
    const int first = a.GetVersion();
    a.SetLayers({});
    EXPECT_NE(a.GetVersion(), first);
    EXPECT_NE(a.GetVersion(), b.GetVersion());
    EXPECT_NE(first, b.GetVersion());
}

TEST(BackdropTest, APainterRunsOnlyWhenARendererAsksAndOnlyOnce) {
    Scene scene;
    Backdrop& backdrop = scene.CreateObject("Backdrop").AddComponent<Backdrop>();
    auto kept = std::make_shared<const Backdrop::Layers>(Backdrop::Layers(2));
    int calls = 0;
    float askedFor = 0.0f;
    const auto painter = [&](float screenScale) {
        ++calls;
        askedFor = screenScale;
        return kept;
    };
    backdrop.SetPainter(painter);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(backdrop.GetLayers().empty()) << "nothing until painted";
    backdrop.Paint(kScreen);
    backdrop.Paint(kScreen);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(askedFor, 1.0f) << "no reference height: every screen is at scale 1";
    EXPECT_EQ(backdrop.GetLayers().size(), 2u);
    const int painted = backdrop.GetVersion();
    EXPECT_NE(painted, 0);

    // A painter that hands back the very layers already held changes nothing a renderer keeps.
    backdrop.SetPainter(painter);
    backdrop.Paint(kScreen);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(backdrop.GetVersion(), painted);

    // Measured against a reference height, a new screen scale asks again.
    backdrop.SetReferenceHeight(960.0f);
    backdrop.Paint({1080.0f, 2400.0f});
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(askedFor, 2.5f);
    backdrop.Paint({1080.0f, 2400.0f});
    EXPECT_EQ(calls, 3);

    backdrop.SetLayers(Backdrop::Layers(1));
    backdrop.Paint(kScreen);
    EXPECT_EQ(calls, 3) << "ready-made layers replace a painter";
    EXPECT_EQ(backdrop.GetLayers().size(), 1u);
    EXPECT_NE(backdrop.GetVersion(), painted);
}

}  // namespace
}  // namespace Platform
