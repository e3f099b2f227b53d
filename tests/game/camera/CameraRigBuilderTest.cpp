/*
 * These tests build the whole camera rig and check that its parts are wired together, once from
 * settings filled in by hand and once from content loaded from a folder. The first follows the rig
 * through its life: built under an inactive root, activated, tinted by the reset event, drawn with
 * and without painted scenery, then moved to the race framing by the countdown. Its checks share
 * one scene, so each stage relies on the state the previous one left.
 */
#include "game/camera/CameraContent.h"
#include "game/camera/CameraFollow.h"
#include "game/camera/CameraRigBuilder.h"
#include "game/camera/CameraSettings.h"
#include "game/camera/CameraTriggerBinder.h"
#include "game/camera/ColorSheme.h"
#include "game/camera/ColorShemeManager.h"
#include "game/camera/GradientBackground.h"
#include "game/camera/MainCamera.h"
#include "game/camera/SceneryBackdrop.h"
#include "game/levels/Content.h"
#include "game/levels/RoadMaterials.h"

#include "framework/events/Events.h"

#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenVertex.h"
#include "platform/render/WorldGeometryBuilder.h"

#include "CameraTestScene.h"
#include "support/AssetsFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using CameraTesting::ExpectPose;
using CameraTesting::State;
using Platform::Color;
using Platform::Vector3;
using Quarnix::Events;

class CameraRigBuilderTest : public CameraTesting::CameraScene {
protected:
    // The three lerp rates differ, so a builder that mixed up the axes would fail. The fog
    // deliberately has the same colour as the bottom of the gradient.
    CameraRigBuilderTest() {
        settings.stateStart = State({1, 1, -13}, {4, 0, 0}, 45);
        settings.stateGame = State({5, 3, -30}, {5, 0, 0}, 55, 1.0f);
        settings.states = {{"jump", State({7, 5, -40}, {6, 0, 0}, 55, 0.5f)}};
        settings.lerpX = 12;
        settings.lerpY = 4;
        settings.lerpZ = 8;
        settings.frameRate = 50;
        settings.nearClipPlane = 0.5f;
        settings.farClipPlane = 300;
        settings.fogStart = 20;
        settings.fogEnd = 180;
        sheme.road01Color = {0.5f, 0.3f, 0.2f, 1};
        sheme.road02Color = {0.4f, 0.7f, 0.2f, 1};
        sheme.gradientTopColor = {0.2f, 0.5f, 0.9f, 1};
        sheme.gradientBottomColor = {0.8f, 0.9f, 1.0f, 1};
        sheme.fogColor = sheme.gradientBottomColor;
    }

    Velomire::CameraSettings settings;
    Velomire::ColorSheme sheme;
    Velomire::RoadMaterials materials;
};

TEST_F(CameraRigBuilderTest, BuildsTheCameraAndSceneryReadyForTheFirstReset) {
    Platform::SceneObject& wheel = scene.CreateObject("PlayerWheel");
    wheel.GetTransform().SetPosition({2, 1, 0});
    Platform::SceneObject& root = scene.CreateObject("GameScene");
    // The root stays inactive during the build, so the rig's components come alive together once
    // all of them are connected.
    root.SetActive(false);
    const Velomire::CameraRigBuilder::Rig rig =
        Velomire::CameraRigBuilder::Build(scene, settings, {&sheme}, materials, &wheel.GetTransform(), &root);
    root.SetActive(true);
    // The fixture gathers logged errors in this list. The message after the assertion is evaluated
    // only on failure, when there is at least one line for front() to return.
    ASSERT_TRUE(errors.empty()) << errors.front();

    EXPECT_EQ(rig.cameraObject->GetParent(), rig.followObject);
    EXPECT_EQ(rig.sky->GetParent(), rig.cameraObject);
    EXPECT_EQ(rig.follow->target, &wheel.GetTransform());
    EXPECT_EQ(rig.follow->lerpX, 12.0f);
    EXPECT_EQ(rig.follow->lerpY, 4.0f);
    EXPECT_EQ(rig.follow->lerpZ, 8.0f);
    // No frame has run yet, so the follow object must have been placed at the wheel by the build
    // or by activation, not by following it there.
    EXPECT_EQ(rig.followObject->GetTransform().GetPosition(), Vector3(2, 1, 0));
    EXPECT_EQ(Velomire::MainCamera::GetInstance(), rig.mainCamera);
    EXPECT_EQ(Velomire::MainCamera::Camera(), rig.camera);
    EXPECT_EQ(Platform::Application::GetTargetFrameRate(), 50);
    EXPECT_EQ(rig.camera->GetFarClipPlane(), 300.0f);
    EXPECT_EQ(rig.background->GetCamera(), rig.camera);
    EXPECT_EQ(rig.skyRenderer->GetSharedMaterial(), rig.gradient);
    EXPECT_LT(rig.skyRenderer->GetSortingOrder(), 0);
    EXPECT_EQ(rig.triggerBinder->states.size(), 1u);
    EXPECT_TRUE(render->IsFogEnabled());
    EXPECT_EQ(render->GetFogEndDistance(), 180.0f);
    ExpectPose(*rig.camera, settings.stateStart, "built at the start framing");

    // Blackening the material first proves that the reset event applies the tint, rather than a
    // colour left from the build. The write goes through the fixture's own materials, so the check
    // also shows that the rig tints that same object.
    materials.road01->SetColor(Color::Black());
    Events::Reset.Call();
    EXPECT_EQ(materials.road01->GetColor(), sheme.road01Color) << "the road blocks' own material is tinted";
    EXPECT_EQ(materials.road02->GetColor(), sheme.road02Color);
    EXPECT_EQ(rig.gradient->GetColor(Velomire::ColorShemeManager::BottomColorID), sheme.gradientBottomColor);
    EXPECT_EQ(render->GetFogColor(), sheme.fogColor);

    runner.RunFrames(1);
    EXPECT_EQ(rig.sky->GetTransform().GetLocalPosition(), Vector3(0, 0, 150));
    // The painted scenery stands in for the sky quad, in the scheme's gradient: its far layer's
    // top row is the top colour all across. It is painted only once a renderer asks for it.
    ASSERT_NE(rig.backdrop, nullptr);
    EXPECT_FALSE(rig.skyRenderer->IsVisible()) << "the sky quad is hidden behind the painted scenery";
    auto* painted = rig.scenery->GetComponent<Platform::Backdrop>();
    ASSERT_NE(painted, nullptr);
    // A frame has already run by now, so a count of zero shows that updating alone does not paint.
    EXPECT_EQ(rig.backdrop->GetPaintCount(), 0) << "painted with no renderer asking";
    EXPECT_TRUE(painted->GetLayers().empty());
    // This call plays the part of the renderer. The size stays the same in all the later calls, so
    // only a change of colours could be a reason to paint again.
    painted->Paint({540.0f, 960.0f});
    EXPECT_EQ(rig.backdrop->GetPaintCount(), 1);
    ASSERT_FALSE(painted->GetLayers().empty());
    // This reference points into the current layer list, so it is used only before the next call
    // to Paint; the later check fetches the layers again.
    const Platform::Backdrop::Layer& far = painted->GetLayers().front();
    // The tolerance of 0.02 is about five steps of an 8-bit channel. Alpha is not compared.
    const auto expectNear = [](Color a, Color b, const char* where) {
        EXPECT_NEAR(a.r, b.r, 0.02f) << where;
        EXPECT_NEAR(a.g, b.g, 0.02f) << where;
        EXPECT_NEAR(a.b, b.b, 0.02f) << where;
    };
    // Sampling columns 0, 97, 194 and so on is enough to catch a top row that varies across the
    // picture, without reading every pixel.
    for (int x = 0; x < far.picture.GetWidth(); x += 97)
        expectNear(far.picture.GetPixel(x, 0), sheme.gradientTopColor, "top row");
    runner.RunFrames(1);
    painted->Paint({540.0f, 960.0f});
    EXPECT_EQ(rig.backdrop->GetPaintCount(), 1) << "painted again without a change of colours";
    // Another scheme is painted once; coming back to the first finds its pictures kept.
    const int firstVersion = painted->GetVersion();
    // The colour is saved from the material itself, so that putting it back restores exactly the
    // value the first pictures were painted with.
    const Color top = rig.gradient->GetColor(Velomire::ColorShemeManager::TopColorID);
    // The material is changed directly, with no event fired, so the backdrop has to notice the new
    // colour by itself.
    rig.gradient->SetColor(Velomire::ColorShemeManager::TopColorID, {0.1f, 0.1f, 0.3f, 1});
    runner.RunFrames(1);
    painted->Paint({540.0f, 960.0f});
    EXPECT_EQ(rig.backdrop->GetPaintCount(), 2);
    EXPECT_NE(painted->GetVersion(), firstVersion);
    rig.gradient->SetColor(Velomire::ColorShemeManager::TopColorID, top);
    runner.RunFrames(1);
    painted->Paint({540.0f, 960.0f});
    EXPECT_EQ(rig.backdrop->GetPaintCount(), 2) << "a scheme seen before painted again";
    // The paint count alone would also hold if the second scheme's pictures had stayed up. Reading
    // a pixel proves that the first ones are back.
    expectNear(painted->GetLayers().front().picture.GetPixel(0, 0), sheme.gradientTopColor, "top row, again");

    // Without the scenery the sky quad is drawn. Nothing else here is drawn: the renderer's
    // triangles are the sky's, covering the whole screen once, the top colour along the top edge
    // and the horizon colour along the bottom.
    rig.backdrop->SetEnabled(false);
    EXPECT_TRUE(rig.skyRenderer->IsVisible());
    Platform::WorldGeometryBuilder geometry;
    std::vector<Platform::ScreenVertex> drawn;
    const float width = 1080;
    const float height = 1920;
    geometry.Build(scene, *rig.camera, {width, height}, drawn);
    // Six vertices are two triangles, the fewest that can cover a rectangle.
    ASSERT_GE(drawn.size(), 6u);
    float area = 0;
    for (std::size_t i = 0; i + 2 < drawn.size(); i += 3) {
        const Platform::ScreenVertex &p = drawn[i], &q = drawn[i + 1], &r = drawn[i + 2];
        // Half the absolute cross product is a triangle's area whichever way it winds. Two halves
        // of a 1080 by 1920 screen give 1,036,800 each, 2,073,600 together. A gap would lower the
        // sum and an overlap raise it, and the bounds check below keeps triangles outside the
        // screen from making up for a gap.
        area += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    EXPECT_NEAR(area, width * height, width * height * 1e-3f);
    // Vertex colours are stored as bytes, so a difference of one allows for rounding.
    auto expectColour = [](const Platform::ScreenVertex& v, Color c, const char* edge) {
        EXPECT_NEAR(v.r, Platform::ScreenVertex::ToByte(c.r), 1) << edge;
        EXPECT_NEAR(v.g, Platform::ScreenVertex::ToByte(c.g), 1) << edge;
        EXPECT_NEAR(v.b, Platform::ScreenVertex::ToByte(c.b), 1) << edge;
    };
    int edges = 0;
    for (const Platform::ScreenVertex& v : drawn) {
        EXPECT_TRUE(v.x > -0.5f && v.x < width + 0.5f && v.y > -0.5f && v.y < height + 0.5f) << v.x << ", " << v.y;
        // Screen y grows downwards, so zero is the top edge and the height is the bottom one.
        // Vertices between the edges get only the bounds check, since their colour is a blend.
        if (std::abs(v.y) < 0.5f) {
            expectColour(v, sheme.gradientTopColor, "top edge");
            ++edges;
        } else if (std::abs(v.y - height) < 0.5f) {
            expectColour(v, sheme.gradientBottomColor, "bottom edge");
            ++edges;
        }
    }
    // Without this count the colour checks could pass by never running, if no vertex lay on either
    // edge.
    EXPECT_GE(edges, 4) << "the four corners at least";

    Events::CountdownStarted.Call();
    // Ninety steps of 0.02 make 1.8 seconds, well past the one second that the game state's move
    // lasts. The pose is compared in local space, so the follow object's own movement does not
    // disturb it.
    runner.RunFrames(90, CameraTesting::kStep);
    ExpectPose(*rig.camera, settings.stateGame, "the race framing");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// With no settings loaded, the build returns an empty rig and logs one error. That error stays in
// the list, so the count of one at the end means the second build added none.
TEST_F(CameraRigBuilderTest, BuildsFromTheLoadedContent) {
    Velomire::CameraRigBuilder::Rig none = Velomire::CameraRigBuilder::BuildFromContent(scene, nullptr);
    EXPECT_EQ(none.cameraObject, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no CameraSettings"), std::string::npos) << errors[0];

    const std::filesystem::path assets = TestSupport::AssetsFolder();
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder, and clearing it first removes anything an earlier run left under the same id.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("velomire-camera-rig-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(assets / "camera.json", folder / "camera.json");
    // Without the recursive option this copies only the files directly inside the folder, so
    // schemes kept in subfolders would not be loaded.
    std::filesystem::copy(assets / "schemes", folder / "schemes");
    // Both sets of kinds must be registered before the folder is loaded, so that the loader knows
    // what to make of the files.
    Velomire::RegisterContentKinds(scene.GetResources());
    Velomire::RegisterCameraContentKinds(scene.GetResources());
    Platform::ContentProblems problems;
    scene.GetResources().LoadFolder(folder, problems);
    // The folder is removed before the assertion, because a failed ASSERT leaves the test at once
    // and would leave the files behind.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(problems.Empty()) << problems.lines.front();

    const Velomire::CameraRigBuilder::Rig rig = Velomire::CameraRigBuilder::BuildFromContent(scene, nullptr);
    ASSERT_NE(rig.mainCamera, nullptr);
    // The expected framing is read from the loaded settings, so retuning those numbers does not
    // break the test. The number of schemes and the first one's name are fixed below and must
    // change along with the content.
    const Velomire::CameraSettings& shipped = *scene.GetResources().LoadAllAssets<Velomire::CameraSettings>().front();
    ExpectPose(*rig.camera, shipped.stateStart, "the shipped start framing");
    ASSERT_EQ(rig.shemeManager->shemes.size(), 5u);
    EXPECT_EQ(rig.shemeManager->shemes.front()->name, "scheme01");
    EXPECT_EQ(rig.shemeManager->road01, scene.GetResources().LoadAllAssets<Velomire::RoadMaterials>().front()->road01);
    EXPECT_EQ(rig.triggerBinder->states.size(), shipped.states.size());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
