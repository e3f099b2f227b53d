#include "game/camera/CameraSettings.h"
#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/levels/RoadMaterials.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlRenderBackend.h"

#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Platform::Color;
using Platform::Vector2;
using Platform::Vector3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Framing {
    std::string name;
    Velomire::CameraState state;
};

/// Every framing the race can be in: the one the countdown tweens to and each one a road block's
/// camera trigger may name.
std::vector<Framing> RaceFramings(const Velomire::CameraSettings& settings) {
    std::vector<Framing> framings{{"stateGame", settings.stateGame}};
    for (const auto& [name, state] : settings.states) framings.push_back({name, state});
    return framings;
}

void Apply(Platform::Camera& camera, const Velomire::CameraState& state) {
    camera.GetTransform().SetLocalPosition(state.localPosition);
    camera.GetTransform().SetLocalEulerAngles(state.localRotation);
    camera.SetFieldOfView(state.fov);
}

/// Where the wheel's circle lands on screen: its half extents across and up, in pixels.
struct WheelOnScreen {
    float across = 0.0f;
    float up = 0.0f;
};

WheelOnScreen Measure(const Platform::Camera& camera, Vector3 centre, float radius) {
    const Vector2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const auto at = [&](Vector3 p) { return camera.WorldToScreenPoint(p, screen); };
    const Vector3 left = at(centre - Vector3{radius, 0.0f, 0.0f});
    const Vector3 right = at(centre + Vector3{radius, 0.0f, 0.0f});
    const Vector3 bottom = at(centre - Vector3{0.0f, radius, 0.0f});
    const Vector3 top = at(centre + Vector3{0.0f, radius, 0.0f});
    return {0.5f * std::hypot(right.x - left.x, right.y - left.y),
            0.5f * std::hypot(top.x - bottom.x, top.y - bottom.y)};
}

bool InFrame(const Platform::Camera& camera, Vector3 world) {
    const Vector3 p = camera.WorldToScreenPoint(world, {static_cast<float>(kWidth), static_cast<float>(kHeight)});
    return p.z > 0.0f && p.x >= 0.0f && p.x <= kWidth && p.y >= 0.0f && p.y <= kHeight;
}

/// Share of the frame covered by the road's front face, drawn in a marker colour no other surface
/// of the game has (green-free magenta, fog off): whatever shading or pattern the face carries
/// multiplies the marker and keeps it green-free.
float FaceShare(const Platform::PixelImage& image) {
    int face = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color c = image.GetPixel(x, y);
            face += c.g < 0.04f && c.r > 0.08f && c.b > 0.08f;
        }
    }
    return static_cast<float>(face) / static_cast<float>(kWidth * kHeight);
}

class RaceFramingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Launch()) << game.GetStartError();
        scene = &game.GetScene();
        TestSupport::FitScreen(*scene, kWidth, kHeight);
        const auto settings = scene->GetResources().LoadAllAssets<Velomire::CameraSettings>();
        ASSERT_EQ(settings.size(), 1u);
        camera = settings.front();
        const TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(*scene);
        ASSERT_TRUE(game.RunUntil([&] { return screens.StartReady(); }, 10.0f)) << "the start screen never came up";
        std::string error;
        backend = Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, {}, error);
        ASSERT_NE(backend, nullptr) << error;
    }

    /// Starts the race and holds the player's wheel at `scale` until its speed has settled.
    void RaceAtScale(float scale) {
        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        ASSERT_NE(player, nullptr);
        if (!Velomire::GameManager::IsGameStarted()) {
            game.Tap(kWidth * 0.5f, kHeight * 0.5f);
            ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
        }
        player->SetWheelScale(scale);
        // Settled: the speed changed by less than 0.1 m/s over the last half second.
        std::vector<float> speeds;
        for (int i = 0; i < 480; ++i) {
            game.RunFrames(1);
            speeds.push_back(player->GetBody()->GetLinearVelocity().x);
            if (speeds.size() > 30 && speeds.back() > 5.0f &&
                std::fabs(speeds.back() - speeds[speeds.size() - 31]) < 0.1f)
                break;
        }
    }

    Platform::PixelImage Draw() {
        TestSupport::FitScreen(*scene, kWidth, kHeight);
        backend->DrawFrame(*scene, Platform::Camera::FindMain(*scene));
        Platform::PixelImage image;
        std::string error;
        EXPECT_TRUE(backend->CaptureFrame(image, error)) << error;
        return image;
    }

    /// Paints the road's front face in the marker colour and turns fog off, for FaceShare.
    void MarkFace() {
        const auto materials = scene->GetResources().LoadAllAssets<Velomire::RoadMaterials>();
        ASSERT_FALSE(materials.empty());
        materials.front()->road01->SetColor(Platform::Material::ColorID(), {1.0f, 0.0f, 1.0f, 1.0f});
        if (auto* render = scene->FindSystem<Platform::RenderSettings>()) render->SetFogEnabled(false);
    }

    TestSupport::GameHarness game;
    Platform::Scene* scene = nullptr;
    const Velomire::CameraSettings* camera = nullptr;
    std::unique_ptr<Platform::SdlRenderBackend> backend;
};

// The hero must read at arm's length: at least 30 px of radius small and 50 px big in a 540 × 960
// frame, on both axes of the wheel's ellipse, while the road one second ahead at the wheel's own
// speed (the camera's follow lag included) is still on screen.
TEST_F(RaceFramingTest, TheWheelIsBigAndOneSecondOfRoadAheadStaysInView) {
    ASSERT_NE(camera, nullptr);
    Platform::Camera* view = Velomire::MainCamera::Camera();
    ASSERT_NE(view, nullptr);
    const std::pair<float, float> scales[] = {{0.0f, 30.0f}, {1.0f, 50.0f}};
    for (const auto& [scale, minRadius] : scales) {
        RaceAtScale(scale);
        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        const Vector3 centre = player->GetTransform().GetPosition();
        const float radius = player->GetComponent<Platform::CircleCollider2D>()->GetRadius();
        const float speed = player->GetBody()->GetLinearVelocity().x;
        const auto* scaler = player->GetWheelScaler();
        const auto& settings = scale < 0.5f ? scaler->startState : scaler->endState;
        // The wheel really is at its top speed, so the second ahead is the longest it gets.
        ASSERT_GT(speed, 0.85f * settings.motorSpeed * settings.colliderRadius) << "scale " << scale;
        for (const Framing& framing : RaceFramings(*camera)) {
            Apply(*view, framing.state);
            const WheelOnScreen wheel = Measure(*view, centre, radius);
            std::printf("%-9s scale %.0f: wheel radius %.1f px across, %.1f px up; %.1f m/s\n", framing.name.c_str(),
                        scale, wheel.across, wheel.up, speed);
            EXPECT_GE(wheel.across, minRadius) << framing.name << " at scale " << scale;
            EXPECT_GE(wheel.up, minRadius) << framing.name << " at scale " << scale;
            EXPECT_TRUE(InFrame(*view, centre)) << framing.name << " at scale " << scale;
            EXPECT_TRUE(InFrame(*view, centre + Vector3{speed * 1.0f, 0.0f, 0.0f}))
                << framing.name << " at scale " << scale << ": the road one second ahead is off screen";
        }
    }
}

// Below the road's edge its front face would fill the frame: no framing, before or during the
// race, small wheel or big, gives it more than 30 % of the picture.
TEST_F(RaceFramingTest, TheRoadFaceNeverTakesMoreThanAThirdOfTheFrame) {
    ASSERT_NE(camera, nullptr);
    MarkFace();
    Platform::Camera* view = Velomire::MainCamera::Camera();
    ASSERT_NE(view, nullptr);
    const float atStart = FaceShare(Draw());
    std::printf("start     road face %.1f %%\n", atStart * 100.0f);
    EXPECT_LE(atStart, 0.30f) << "start framing";
    // The marker is really found: the face shows in the start framing.
    EXPECT_GT(atStart, 0.02f);
    for (float scale : {0.0f, 1.0f}) {
        RaceAtScale(scale);
        MarkFace();
        for (const Framing& framing : RaceFramings(*camera)) {
            Apply(*view, framing.state);
            const float share = FaceShare(Draw());
            std::printf("%-9s scale %.0f: road face %.1f %%\n", framing.name.c_str(), scale, share * 100.0f);
            EXPECT_LE(share, 0.30f) << framing.name << " at scale " << scale;
        }
    }
}

}  // namespace
