#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/levels/LevelsManager.h"
#include "game/levels/RoadMaterials.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PixelImage.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/Text.h"

#include "OffscreenSprites.h"
#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using Platform::Color;
using Platform::Vector3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

float Apart(Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }

/// The finish tiles' drawing switched off or on: their labels, and unless `labelsOnly` their boxes
/// and the ground under them.
void ShowTiles(Platform::Scene& scene, bool shown, bool labelsOnly = false) {
    std::vector<Velomire::FinishCoinCollectTile*> tiles;
    scene.FindComponents<Velomire::FinishCoinCollectTile>(tiles);
    for (Velomire::FinishCoinCollectTile* tile : tiles) {
        std::vector<Platform::MeshRenderer*> renderers;
        tile->GetObject().GetComponentsInChildren<Platform::MeshRenderer>(renderers);
        if (!labelsOnly)
            for (Platform::MeshRenderer* r : renderers) r->SetVisible(shown);
        for (Platform::Text* label : tile->coinText) label->SetEnabled(shown);
    }
}

/// The shipped game in-process, the smart bot racing a level, drawn offscreen at phone size as
/// the player nears the finish.
class FinishJointLookTest : public TestSupport::FreshGameTest {
protected:
    FinishJointLookTest() : FreshGameTest("finish-joint") {}
};

// Where the track meets the first finish tile both surfaces run flush: the road's top is drawn
// right up to the joint with nothing of the tiles over it, and the tiles reach the road's front
// edge, so no strip of road top shows along their foot. Levels 1, 6 and 12 are three schemes, the
// dark one among them.
TEST_F(FinishJointLookTest, TheRoadRunsFlushIntoTheFinishTiles) {
    for (int level : {1, 6, 12}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Velomire::UI::ResetClassState();
        Velomire::App::Options options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = (folder / std::to_string(level)).string();
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        Platform::Scene& scene = runtime.GetScene();
        TestSupport::FitScreen(scene, kWidth, kHeight);
        auto backend =
            Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, TestSupport::SpritesOf(runtime), error);
        ASSERT_NE(backend, nullptr) << error;
        Platform::PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, level - 1);
        Quarnix::Events::ResetAvailable.Call();
        Quarnix::Events::RequestReset.Call();

        Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create("smart"));
        bool measured = false;
        bot.SetAfterFrame([&]() {
            TestSupport::FitScreen(scene, kWidth, kHeight);
            const Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
            std::vector<Velomire::FinishCoinCollectTile*> tiles;
            scene.FindComponents<Velomire::FinishCoinCollectTile>(tiles);
            if (!player || tiles.empty() || Velomire::LevelsManager::GetLevel() != level) return true;
            Vector3 joint{std::numeric_limits<float>::max(), 0.0f, 0.0f};
            for (const Velomire::FinishCoinCollectTile* tile : tiles) {
                const Vector3 at = tile->GetTransform().GetPosition();
                if (at.x < joint.x) joint = at;
            }
            // Four metres before the joint: the camera looks at it from behind and above.
            if (joint.x - player->GetTransform().GetPosition().x > 4.0f) return true;

            std::vector<Platform::ParticleSystem*> effects;
            scene.FindComponents<Platform::ParticleSystem>(effects, true);
            for (Platform::ParticleSystem* effect : effects) effect->Clear();
            const Platform::Camera* camera = Platform::Camera::FindMain(scene);
            Platform::PixelImage with;
            Platform::PixelImage without;
            backend->DrawFrame(scene, camera);
            EXPECT_TRUE(backend->CaptureFrame(with, error)) << error;
            ShowTiles(scene, false);
            backend->DrawFrame(scene, camera);
            EXPECT_TRUE(backend->CaptureFrame(without, error)) << error;
            ShowTiles(scene, true);
            Platform::PixelImage unlabelled;
            ShowTiles(scene, false, true);
            backend->DrawFrame(scene, camera);
            EXPECT_TRUE(backend->CaptureFrame(unlabelled, error)) << error;
            ShowTiles(scene, true, true);
            const auto pixel = [&](const Platform::PixelImage& image, Vector3 world) {
                const Vector3 v = camera->WorldToViewportPoint(world);
                const int x = std::clamp(static_cast<int>(v.x * kWidth), 0, kWidth - 1);
                const int y = std::clamp(static_cast<int>((1.0f - v.y) * kHeight), 0, kHeight - 1);
                return image.GetPixel(x, y);
            };

            // The road's top in the last metre before the joint, across its whole depth.
            int covered = 0;
            int samples = 0;
            for (float back : {0.05f, 0.2f, 0.4f, 0.7f}) {
                for (float z : {-0.7f, -0.3f, 0.2f, 0.7f, 1.2f, 1.6f, 1.9f}) {
                    const Vector3 p{joint.x - back, joint.y, z};
                    ++samples;
                    if (Apart(pixel(with, p), pixel(without, p)) > 3.0f / 255.0f) ++covered;
                }
            }
            EXPECT_EQ(covered, 0) << "of " << samples << " points on the road's top just before the finish, " << covered
                                  << " are drawn over by the tiles";
            // The first tile's top at the road's front edge is the same top as in the middle of it.
            for (float z : {-0.75f, -0.6f}) {
                const Color edge = pixel(with, {joint.x + 0.5f, joint.y, z});
                const Color middle = pixel(with, {joint.x + 0.5f, joint.y, 0.3f});
                EXPECT_LT(Apart(edge, middle), 0.04f)
                    << "the first tile's top, " << -z << " m in front of the player's lane, is not the tile's top";
            }
            // Down the front face (the labels left out) the joint is one edge between two faces: no
            // pixel on it shows something unlike all of either face a few pixels to each side (the
            // sky or fog through a crack between the two meshes).
            int cracked = 0;
            int rows = 0;
            for (float down = 0.05f; down < 12.0f; down += 0.05f) {
                const Vector3 v = camera->WorldToViewportPoint({joint.x, joint.y - down, Velomire::RoadDrawFront});
                const int x = static_cast<int>(std::lround(v.x * kWidth));
                const int y = static_cast<int>((1.0f - v.y) * kHeight);
                if (v.z <= 0.0f || x < 4 || x >= kWidth - 4 || y < 4 || y >= kHeight - 4) continue;
                ++rows;
                const auto unlike = [&](Color c) {
                    for (int dy = -4; dy <= 4; ++dy) {
                        for (int side : {-4, 4}) {
                            if (Apart(c, unlabelled.GetPixel(x + side, y + dy)) <= 0.08f) return false;
                        }
                    }
                    return true;
                };
                for (int dx = -2; dx <= 2; ++dx) {
                    if (unlike(unlabelled.GetPixel(x + dx, y))) {
                        ++cracked;
                        break;
                    }
                }
            }
            EXPECT_GT(rows, 20) << "the joint's front edge is hardly on screen";
            EXPECT_EQ(cracked, 0) << "of " << rows << " points down the joint on the front face, " << cracked
                                  << " show neither face";
            measured = true;
            return false;
        });
        std::FILE* sink = std::tmpfile();
        bot.Play(1, sink);
        std::fclose(sink);
        EXPECT_TRUE(measured) << "the player never came within 4 m of the finish";
    }
}

}  // namespace
