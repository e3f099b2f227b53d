/*
 * Checks that the sky quad covers the camera's view exactly, at half the far distance. The fixture
 * builds a tilted, off-centre camera and a unit quad carrying GradientBackground, runs frames, and
 * projects the quad's corners back into the view. The tests change the camera's lens and position,
 * start the quad under another object, destroy its camera, and begin with no camera at all.
 */
#include "game/camera/GradientBackground.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using Platform::Vector3;

class GradientBackgroundTest : public CameraTesting::CameraScene {
protected:
    Platform::Camera& AddSideCamera(const std::string& name, Platform::SceneObject* parent = nullptr) {
        Platform::SceneObject& object = scene.CreateObject(name, parent);
        // Away from the origin and tilted, so that a quad placed in world space instead of the
        // camera's own space would miss the view.
        object.GetTransform().SetLocalPosition({3, 2, -20});
        object.GetTransform().SetLocalEulerAngles({6, 0, 0});
        Platform::Camera& camera = object.AddComponent<Platform::Camera>();
        camera.SetClipPlanes(0.3f, 100);
        camera.SetFieldOfView(60);
        camera.SetAspect(0.5f);
        return camera;
    }

    /// The sky quad, 1 × 1, built under `parent` as the scene does.
    Platform::MeshRenderer& AddSky(Platform::SceneObject& parent) {
        Platform::SceneObject& object = scene.CreateObject("Sky", &parent);
        auto mesh = std::make_shared<Platform::Mesh>("Sky");
        // One unit wide and high around its centre, so the local scale is directly the quad's size
        // at its depth.
        mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        auto& renderer = object.AddComponent<Platform::MeshRenderer>(mesh, std::make_shared<Platform::Material>("Sky"));
        object.AddComponent<Velomire::GradientBackground>();
        return renderer;
    }

    /// Expects the quad's corners to sit on the view's corners at half the far distance.
    static void ExpectFillsView(const Platform::MeshRenderer& sky, const Platform::Camera& camera,
                                const std::string& where) {
        const Platform::Matrix4x4 toWorld = sky.GetLocalToWorldMatrix();
        for (const Vector3& corner : sky.GetMesh()->GetVertices()) {
            // Goes from mesh to world to viewport, where the view runs from 0 to 1 and z is the
            // distance from the camera. Corner (-0.5, 0.5) must therefore land on (0, 1).
            const Vector3 v = camera.WorldToViewportPoint(toWorld.MultiplyPoint3x4(corner));
            EXPECT_NEAR(v.x, corner.x + 0.5f, 1e-4f) << where;
            EXPECT_NEAR(v.y, corner.y + 0.5f, 1e-4f) << where;
            EXPECT_NEAR(v.z, camera.GetFarClipPlane() * 0.5f, 1e-3f) << where;
        }
    }
};

TEST_F(GradientBackgroundTest, FillsTheViewAtHalfTheFarDistance) {
    Platform::Camera& camera = AddSideCamera("Main Camera");
    Platform::MeshRenderer& sky = AddSky(camera.GetObject());
    runner.RunFrames(1);

    const Platform::Transform& t = sky.GetTransform();
    EXPECT_EQ(t.GetLocalPosition(), Vector3(0, 0, 50));
    // The height at depth 50 is 2 × 50 × tan 30° = 57.74, and the width is that times the aspect
    // 0.5, which gives 28.87.
    EXPECT_NEAR(t.GetLocalScale().x, 28.87f, 5e-3f);
    EXPECT_NEAR(t.GetLocalScale().y, 57.74f, 5e-3f);
    EXPECT_EQ(t.GetLocalScale().z, 1.0f);
    ExpectFillsView(sky, camera, "fov 60, far 100, aspect 0.5");

    // What a framing tween changes in one step, the backdrop follows in that frame.
    camera.SetFieldOfView(42);
    // The far plane moves the quad's depth from 50 to 200, so both its position and its scale have
    // to be worked out again.
    camera.SetClipPlanes(0.3f, 400);
    camera.SetAspect(9.0f / 16.0f);
    camera.GetTransform().SetLocalPosition({40, -3, -60});
    runner.RunFrames(1);
    ExpectFillsView(sky, camera, "fov 42, far 400, portrait");
    // Twice the depth of 200 times the tangent of half the field of view, 21°.
    EXPECT_NEAR(sky.GetTransform().GetLocalScale().y, 400 * std::tan(21 * Platform::Mathf::Deg2Rad), 1e-3f);
}

TEST_F(GradientBackgroundTest, AttachesItselfToTheMainCamera) {
    Platform::Camera& camera = AddSideCamera("Main Camera");
    Platform::SceneObject& holder = scene.CreateObject("Scenery");
    Platform::MeshRenderer& sky = AddSky(holder);
    // Checked before any frame runs: the move under the camera happens while the component is
    // being added.
    EXPECT_EQ(sky.GetObject().GetParent(), &camera.GetObject()) << "taken under the camera when created";
    runner.RunFrames(1);
    ExpectFillsView(sky, camera, "after the first frame");
}

TEST_F(GradientBackgroundTest, MovesUnderTheNextMainCameraWhenTheOldOneIsDestroyed) {
    Platform::Camera& old = AddSideCamera("Old Camera");
    Platform::MeshRenderer& sky = AddSky(old.GetObject());
    auto* background = sky.GetComponent<Velomire::GradientBackground>();
    runner.RunFrames(1);

    // The sky is a child of the object being destroyed and must outlive it, since the rest of the
    // test goes on using the same quad.
    scene.Destroy(old.GetObject());
    Platform::Camera& next = AddSideCamera("New Camera");
    // Differs from the old camera's 60, so a scale left over from that one would not fill this
    // view.
    next.SetFieldOfView(35);
    runner.RunFrames(1);
    // Ends the test on a mismatch, since the checks below make sense for a quad that belongs to
    // the new camera.
    ASSERT_EQ(background->GetCamera(), &next);
    EXPECT_EQ(sky.GetObject().GetParent(), &next.GetObject());
    ExpectFillsView(sky, next, "under the new camera");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GradientBackgroundTest, WaitsForACameraWhenThereIsNone) {
    Platform::SceneObject& holder = scene.CreateObject("Scenery");
    Platform::MeshRenderer& sky = AddSky(holder);
    // Frames without a camera must leave the quad's scale untouched and keep the component
    // looking.
    runner.RunFrames(2);
    EXPECT_EQ(sky.GetComponent<Velomire::GradientBackground>()->GetCamera(), nullptr);
    EXPECT_EQ(sky.GetTransform().GetLocalScale(), Vector3(1, 1, 1));

    Platform::Camera& camera = AddSideCamera("Main Camera");
    // One frame is enough both to find the late camera and to fit the quad to it.
    runner.RunFrames(1);
    EXPECT_EQ(sky.GetObject().GetParent(), &camera.GetObject());
    ExpectFillsView(sky, camera, "once a camera exists");
}

}  // namespace
