/*
 * Pins how Camera turns world points into viewport, screen and clip coordinates and back, which
 * settings it refuses, and which camera counts as a scene's main one. The fixture holds one camera
 * with a 60° view and an aspect of 0.5, and expected places come from its half-height helper or
 * from plain trigonometry. Viewport and screen points carry their depth in metres as z, which is
 * what lets the inverse mappings recover a world point.
 */
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;
using RenderTesting::Near;

/// The side view: the camera 10 m in front of the track (negative z), looking along +z.
class CameraTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture and calls this before each test, so a test may move or
    // reconfigure the camera without touching the next. The clip planes stay at their defaults,
    // which the refused-settings test compares against.
    void SetUp() override {
        object.GetTransform().SetPosition({5, 2, -10});
        camera.SetFieldOfView(60);
        camera.SetAspect(0.5f);
    }

    /// Half the visible height at `depth` metres.
    float HalfHeight(float depth) const { return depth * std::tan(camera.GetFieldOfView() * 0.5f * Mathf::Deg2Rad); }

    // Initialisers run in declaration order: the object needs the scene and the camera needs the
    // object, so these three must not be reordered.
    Scene scene;
    SceneObject& object = scene.CreateObject("Main Camera");
    Camera& camera = object.AddComponent<Camera>();
};

TEST_F(CameraTest, PointsAcrossTheViewMapToTheirViewportPlaces) {
    const float h = HalfHeight(10);
    const float w = h * 0.5f;
    struct Case {
        const char* name;
        Vector3 world;
        Vector3 viewport;
    };
    // At depth 10 the half height is 10 × tan 30° = 5.77 and the half width 2.89. The last point
    // is 20 m away, since the camera stands at z = -10, and half of that half height lands at 0.5
    // + 0.5 × 0.5 = 0.75.
    const Case cases[] = {
        {"centre", {5, 2, 0}, {0.5f, 0.5f, 10}},
        {"right edge", {5 + w, 2, 0}, {1, 0.5f, 10}},
        {"left edge", {5 - w, 2, 0}, {0, 0.5f, 10}},
        {"top edge", {5, 2 + h, 0}, {0.5f, 1, 10}},
        {"bottom-left corner", {5 - w, 2 - h, 0}, {0, 0, 10}},
        {"halfway up, farther back", {5, 2 + HalfHeight(20) * 0.5f, 10}, {0.5f, 0.75f, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(camera.WorldToViewportPoint(c.world), c.viewport));
        EXPECT_TRUE(Near(camera.ViewportToWorldPoint(c.viewport), c.world));
    }
}

TEST_F(CameraTest, AWiderFieldOfViewPullsPointsTowardsTheCentre) {
    const Vector3 p{7, 4, 0};
    // Must be read before the field of view changes below, since the projection follows the
    // current setting.
    const Vector3 at60 = camera.WorldToViewportPoint(p);
    camera.SetFieldOfView(90);
    const Vector3 at90 = camera.WorldToViewportPoint(p);
    // tan 45° = 1: the 2 m offset covers 2 / 10 of the half height, and 2 / 5 of the half width.
    EXPECT_NEAR(at90.y, 0.5f + 0.5f * 0.2f, 1e-5f);
    EXPECT_NEAR(at90.x, 0.5f + 0.5f * 0.4f, 1e-5f);
    EXPECT_LT(at90.y, at60.y);
    EXPECT_LT(at90.x, at60.x);
    // The half height at 60° is 5.77, so y is 0.5 + 0.5 × 2 / 5.77 = 0.673, against 0.6 at 90°.
    EXPECT_NEAR(at60.y, 0.5f + 0.5f * 2.0f / (10 * std::tan(30 * Mathf::Deg2Rad)), 1e-5f);
}

TEST_F(CameraTest, RotatedCameraFollowsItsOwnForward) {
    object.GetTransform().SetPosition({0, 0, 0});
    object.GetTransform().SetEulerAngles({0, 90, 0});  // now looks along +x, with −z to its right
    EXPECT_TRUE(Near(camera.GetForward(), {1, 0, 0}));
    EXPECT_TRUE(Near(camera.WorldToViewportPoint({10, 0, 0}), {0.5f, 0.5f, 10}));
    EXPECT_GT(camera.WorldToViewportPoint({10, 0, -1}).x, 0.5f);
    EXPECT_LT(camera.WorldToViewportPoint({-10, 0, 0}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, MatricesAgreeWithTheDirectProjection) {
    object.GetTransform().SetEulerAngles({10, -15, 5});
    camera.SetClipPlanes(0.5f, 200);
    const Matrix4x4 worldToClip = camera.GetWorldToClipMatrix();
    for (const Vector3 p : {Vector3{5, 2, 0}, Vector3{9, -3, 20}, Vector3{1, 6, 5}}) {
        // MultiplyPoint divides by w, so the view spans -1 to 1; halving and adding 0.5 gives the
        // viewport's 0 to 1.
        const Vector3 ndc = worldToClip.MultiplyPoint(p);
        const Vector3 v = camera.WorldToViewportPoint(p);
        EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
        EXPECT_NEAR(ndc.y * 0.5f + 0.5f, v.y, 1e-4f);
        EXPECT_NEAR(worldToClip.MultiplyPointW(p), v.z, 1e-4f);
        EXPECT_NEAR(camera.GetViewMatrix().MultiplyPoint3x4(p).z, camera.GetViewDepth(p), 1e-4f);
    }
    // The clip z spans -1 at the near plane to 1 at the far plane.
    const Vector3 forward = camera.GetForward();
    const Vector3 eye = object.GetTransform().GetPosition();
    EXPECT_NEAR(worldToClip.MultiplyPoint(eye + forward * 0.5f).z, -1.0f, 1e-4f);
    EXPECT_NEAR(worldToClip.MultiplyPoint(eye + forward * 200.0f).z, 1.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenPointsArePixelsFromTheBottomLeft) {
    const Vector2 screen{1080, 1920};
    const float h = HalfHeight(10);
    // Screen points are viewport points times the screen size: 0.5 × 1080 = 540. This screen's
    // ratio is 0.5625 while the camera's aspect stays 0.5, so the world half width below is still
    // h × 0.5.
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({5, 2, 0}, screen), {540, 960, 10}, 1e-2f));
    EXPECT_TRUE(Near(camera.WorldToScreenPoint({5, 2 - h, 0}, screen), {540, 0, 10}, 1e-2f));
    EXPECT_TRUE(Near(camera.ScreenToWorldPoint({1080, 1920, 10}, screen), {5 + h * 0.5f, 2 + h, 0}, 1e-3f));
}

TEST_F(CameraTest, RaysStartAtTheCameraAndPassThroughTheViewportPoint) {
    const Ray ray = camera.ViewportPointToRay({1.0f, 0.5f});
    EXPECT_TRUE(Near(ray.origin, {5, 2, -10}));
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
    // The direction has unit length, so a slanted ray needs more than 10 m to reach a depth of 10.
    // Dividing by its z gives that distance, about 10.4 m here, and the hit lies on z = 0.
    const Vector3 hit = ray.GetPoint(10.0f / ray.direction.z);
    EXPECT_TRUE(Near(camera.WorldToViewportPoint(hit), {1.0f, 0.5f, 10}));
}

TEST_F(CameraTest, BadSettingsAreRefusedAndTheOldValuesKept) {
    struct Case {
        const char* name;
        void (*apply)(Camera&);
        const char* fragment;
    };
    // Equal planes count as a bad far plane. In that case the near value of 5 would be valid
    // alone, yet it must not be stored either: the pair is taken or refused together.
    const Case cases[] = {
        {"fov 0", [](Camera& c) { c.SetFieldOfView(0); }, "field of view"},
        {"fov 180", [](Camera& c) { c.SetFieldOfView(180); }, "field of view"},
        {"near 0", [](Camera& c) { c.SetClipPlanes(0, 10); }, "near clipping"},
        {"far before near", [](Camera& c) { c.SetClipPlanes(5, 5); }, "far clipping"},
        {"aspect negative", [](Camera& c) { c.SetAspect(-1); }, "aspect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, made before the setter runs, so that one case's report is not
        // counted in another's.
        ErrorLog errors;
        c.apply(camera);
        EXPECT_TRUE(errors.OneErrorMentioning({"'Main Camera'", c.fragment}));
        EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
        EXPECT_EQ(camera.GetNearClipPlane(), 0.3f);
        EXPECT_EQ(camera.GetFarClipPlane(), 1000.0f);
        EXPECT_EQ(camera.GetAspect(), 0.5f);
    }
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveEnabledOne) {
    EXPECT_EQ(Camera::FindMain(scene), &camera);
    auto& other = scene.CreateObject("Other").AddComponent<Camera>();
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::FindMain(scene), &other);
    // Two separate switches take a camera out of the running: its own enabled flag, used above,
    // and its object's active state, used here. With none left the result is null.
    other.GetObject().SetActive(false);
    EXPECT_EQ(Camera::FindMain(scene), nullptr);
}

}  // namespace
}  // namespace Platform
