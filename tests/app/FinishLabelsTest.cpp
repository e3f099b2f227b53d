#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "game/camera/MainCamera.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/Text.h"

#include "OffscreenSprites.h"
#include "support/FrameMeasures.h"
#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// Digits this tall read at arm's length on a phone, pixels of the 540-wide frame.
constexpr int kReadableGlyph = 14;
// How far ahead of the wheel the finish framing shows the tiles, metres.
constexpr float kReadAhead = 6.0f;

/// One tile's coin label as the frame shows it.
struct DrawnLabel {
    std::string text;
    /// Metres from the player's wheel to the label, along the track.
    float ahead = 0.0f;
    /// The tallest column of the label's pixels: the height of its digits as drawn, pixels.
    int glyphHeight = 0;
};

/// The tallest run of changed pixels down one column of `box`: a digit's upright stroke stays
/// upright however the face it stands on is turned.
int TallestColumn(const Platform::PixelImage& with, const Platform::PixelImage& without,
                  const TestSupport::PixelBox& box) {
    int tallest = 0;
    for (int x = std::max(0, box.left); x < std::min(with.GetWidth(), box.right); ++x) {
        int run = 0;
        for (int y = std::max(0, box.top); y < std::min(with.GetHeight(), box.bottom); ++y) {
            run = TestSupport::ChangedPixels(with, without, {x, y, x + 1, y + 1}) ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    return tallest;
}

class FinishLabelsTest : public TestSupport::FreshGameTest {
protected:
    FinishLabelsTest() : FreshGameTest("finish-labels") {}
};

// Once the wheel has rolled onto the coin tiles and the finish framing has turned to them, the
// amounts of the tile under the wheel and of the tiles ahead read at phone size. Each label is
// found by drawing the frame once with it and once without it.
TEST_F(FinishLabelsTest, TheCoinAmountsAheadOfTheWheelReadInTheFinishFraming) {
    Velomire::App::Options options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();
    auto backend = Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, TestSupport::SpritesOf(runtime), error);
    ASSERT_NE(backend, nullptr) << error;

    Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create("smart", 1));
    std::vector<DrawnLabel> labels;
    double reachedAt = -1.0;
    auto draw = [&](Platform::PixelImage& image) {
        backend->DrawFrame(scene, Platform::Camera::FindMain(scene));
        std::string captureError;
        EXPECT_TRUE(backend->CaptureFrame(image, captureError)) << captureError;
    };
    bot.SetAfterFrame([&]() {
        TestSupport::FitScreen(scene, kWidth, kHeight);
        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        if (!player || !player->GetFinishCoinCollectTile()) return true;
        const double now = scene.GetTime().time;
        if (reachedAt < 0.0) reachedAt = now;
        if (now < reachedAt + Velomire::MainCamera::GetInstance()->stateSucceed.duration) return true;
        Platform::PixelImage whole;
        draw(whole);
        std::vector<Velomire::FinishCoinCollectTile*> tiles;
        scene.FindComponents<Velomire::FinishCoinCollectTile>(tiles);
        for (Velomire::FinishCoinCollectTile* tile : tiles) {
            if (tile->coinText.empty()) continue;
            Platform::Text& label = *tile->coinText.front();
            const Platform::Color colour = label.GetColor();
            label.SetColor({colour.r, colour.g, colour.b, 0.0f});
            Platform::PixelImage without;
            draw(without);
            label.SetColor(colour);
            const TestSupport::PixelBox box = TestSupport::ChangedBox(whole, without);
            DrawnLabel drawn;
            drawn.text = label.GetText();
            drawn.ahead = label.GetTransform().GetPosition().x - player->GetPositionX();
            drawn.glyphHeight = box.Height() > 0 ? TallestColumn(whole, without, box) : 0;
            labels.push_back(drawn);
        }
        return false;
    });
    bot.Play(1, nullptr);
    ASSERT_EQ(labels.size(), 21u) << "the finish has 21 coin tiles";
    int ahead = 0;
    for (const DrawnLabel& label : labels) {
        if (label.ahead < -0.5f || label.ahead > kReadAhead) continue;
        ++ahead;
        EXPECT_GE(label.glyphHeight, kReadableGlyph)
            << "\"" << label.text << "\", " << label.ahead << " m ahead of the wheel, is drawn " << label.glyphHeight
            << " px high";
    }
    EXPECT_GE(ahead, 6) << "the framing shows too few of the tiles ahead";
}

}  // namespace
