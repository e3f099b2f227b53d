#include "game/camera/SceneryBackdrop.h"
#include "game/camera/SceneryPainter.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/SdlTestSupport.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Platform::Color;

// Colours in which only the nearer layer's hills and trees are green: sky, fog, earth, clouds and
// the far mountains all lean to blue or white.
class SceneryBackdropTest : public CameraTesting::CameraScene {
protected:
    SceneryBackdropTest() {
        const Color blue{0.1f, 0.2f, 0.9f, 1.0f};
        gradient->SetColor(Platform::Material::PropertyToID("_ColorTop"), blue);
        gradient->SetColor(Platform::Material::PropertyToID("_ColorBot"), blue);
        road01->SetColor(blue);
        road02->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
        render->SetFogColor(blue);
        Platform::SceneObject& holder = scene.CreateObject("Scenery");
        Velomire::SceneryBackdrop& scenery = holder.AddComponent<Velomire::SceneryBackdrop>();
        scenery.gradient = gradient;
        scenery.road01 = road01;
        scenery.road02 = road02;
        runner.RunFrames(1);
    }

    struct Skyline {
        /// Height of the hills' outline above the horizon, as a share of the frame's height, at
        /// each of the first columns of a 540x960 screen (a narrower screen shows fewer).
        std::vector<float> heights;
        float Mean() const {
            float sum = 0.0f;
            for (float h : heights) sum += h;
            return heights.empty() ? 0.0f : sum / static_cast<float>(heights.size());
        }
    };

    /// Draws the scenery on a `width` x `height` screen through a level camera, whose horizon
    /// is the middle row, and reads the hills' outline.
    Skyline Measure(int width, int height) {
        std::unique_ptr<Platform::SdlRenderBackend> backend = Platform::SdlTesting::MakeOffscreen(width, height);
        if (!backend) return {};
        Platform::Camera& camera =
            Platform::SdlTesting::AddCamera(scene, {0.0f, 0.0f, -10.0f}, static_cast<float>(width) / height);
        backend->DrawFrame(scene, &camera);
        const Platform::PixelImage frame = Platform::SdlTesting::Capture(*backend);
        const float scale = height / Velomire::SceneryPainter::ReferenceHeight;
        const int horizon = height / 2;
        Skyline skyline;
        for (int column = 0; column < 540 && column * scale < width; ++column) {
            const int x = static_cast<int>(column * scale);
            int y = 0;
            while (y < horizon) {
                const Color c = frame.GetPixel(x, y);
                if (c.g > c.r + 0.25f && c.g > c.b + 0.25f) break;
                ++y;
            }
            skyline.heights.push_back(static_cast<float>(horizon - y) / height);
        }
        return skyline;
    }

    std::shared_ptr<Platform::Material> gradient = std::make_shared<Platform::Material>("Gradient");
    std::shared_ptr<Platform::Material> road01 = std::make_shared<Platform::Material>("Road01");
    std::shared_ptr<Platform::Material> road02 = std::make_shared<Platform::Material>("Road02");
};

// A phone three times finer than the pictures' reference screen shows the same scene, only
// sharper: the hills stand as tall a share of the frame, column for column.
TEST_F(SceneryBackdropTest, TheHillsTakeTheSameShareOfTheFrameOnEveryScreen) {
    const Skyline reference = Measure(540, 960);
    ASSERT_GT(reference.Mean(), 0.03f) << "no hills found above the horizon";
    struct Screen {
        int width;
        int height;
    };
    for (const Screen screen : {Screen{1080, 2400}, Screen{1170, 2532}, Screen{1080, 1920}, Screen{720, 1280}}) {
        const Skyline seen = Measure(screen.width, screen.height);
        ASSERT_FALSE(seen.heights.empty());
        EXPECT_NEAR(seen.Mean() / reference.Mean(), 1.0f, 0.03f) << screen.width << "x" << screen.height;
        int apart = 0;
        for (std::size_t i = 0; i < seen.heights.size(); ++i) {
            if (std::fabs(seen.heights[i] - reference.heights[i]) > 0.01f) ++apart;
        }
        EXPECT_LE(apart, static_cast<int>(seen.heights.size()) / 20)
            << screen.width << "x" << screen.height << ": columns whose outline is over 1% of the frame off";
    }
}

}  // namespace
