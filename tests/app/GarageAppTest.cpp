/*
 * Runs the game in-process without a window and checks the garage from outside: how it takes keys,
 * what outlives a restart, how a worn tyre looks in drawn pixels, whether shopping alters races,
 * and what a start without garage content gives. StartGame boots a runtime on the fixture's data
 * folder and steps it to the start screen; Run then advances it frame by frame. Coins and bests
 * are planted through the static PlayerSettings once a runtime is up. Cases that compare runs
 * delete the folder first, while the restart case keeps it on purpose.
 */
#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/DesktopControls.h"
#include "app/GameRuntime.h"

#include "screens/BestResults.h"
#include "screens/Garage.h"
#include "screens/Start.h"

#include "game/economy/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/Canvas.h"

#include "OffscreenSprites.h"
#include "support/AssetsFolder.h"
#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using Platform::Color;
using Platform::PlayerSettings;
using Platform::Vector3;
using Velomire::UI::Garage;
using Velomire::UI::LookShop;

// Layout, the offscreen backend and the pixel lookups share this size: viewport points are scaled
// by it to index the captured image, so they must agree.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

class GarageAppTest : public TestSupport::FreshGameTest {
protected:
    GarageAppTest() : FreshGameTest("garage-app") {}

    /// A game on the test's own data folder (a real database), run to its start screen.
    std::unique_ptr<Velomire::App::GameRuntime> StartGame() {
        // One test process starts several runtimes, so class-level screen state is reset before
        // each.
        Velomire::UI::ResetClassState();
        Velomire::App::Options options;
        options.headless = true;
        // A fixed seed makes two starts comparable, which the shopping test relies on.
        options.seed = 5;
        options.dataDir = folder.string();
        auto runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        std::string error;
        EXPECT_TRUE(runtime->Start(error)) << error;
        TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(runtime->GetScene());
        // The cap of 600 frames turns a start screen that is not reached into a failed check
        // instead of a hang.
        for (int i = 0; i < 600 && !screens.StartReady(); ++i) {
            TestSupport::FitScreen(runtime->GetScene(), kWidth, kHeight);
            runtime->Frame();
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so after a failure
        // here the caller still receives the runtime.
        EXPECT_TRUE(screens.StartReady());
        return runtime;
    }
    static Garage& GarageOf(Velomire::App::GameRuntime& runtime) {
        // Dereferenced unchecked: call it only for a game whose content includes the garage.
        return *runtime.GetScene().FindComponent<Garage>(true);
    }
    static void Run(Velomire::App::GameRuntime& runtime, int frames) {
        for (int i = 0; i < frames; ++i) {
            TestSupport::FitScreen(runtime.GetScene(), kWidth, kHeight);
            runtime.Frame();
        }
    }
};

// The largest difference in any one channel, ignoring alpha: (0.5, 0.2, 0.1) against (0.4, 0.25,
// 0.1) gives 0.1. A limit on the result therefore bounds red, green and blue alike.
float Apart(Color a, Color b) {
    return std::fmax(std::fabs(a.r - b.r), std::fmax(std::fabs(a.g - b.g), std::fabs(a.b - b.b)));
}

// Escape leaves an open garage before it would leave the game, and a tap key on the garage never
// starts the countdown behind it.
TEST_F(GarageAppTest, BackClosesTheGarageAndATapKeyThereStartsNoRace) {
    auto runtime = StartGame();
    Velomire::App::DesktopControls controls(runtime->GetScene());
    Garage& garage = GarageOf(*runtime);
    garage.Open();
    Run(*runtime, 5);
    ASSERT_TRUE(garage.IsOpen());
    controls.OnControl(Platform::Control::Tap);
    controls.OnControl(Platform::Control::Start);
    Run(*runtime, 30);
    EXPECT_FALSE(Velomire::GameManager::IsCountdownStarted());
    controls.OnControl(Platform::Control::Back);
    Run(*runtime, 5);
    EXPECT_FALSE(garage.IsOpen());
    EXPECT_FALSE(Platform::Application::IsQuitRequested()) << "the first Back only closed the garage";
    // No frame runs between this Back and the check, so the quit request has to be raised inside
    // OnControl itself.
    controls.OnControl(Platform::Control::Back);
    EXPECT_TRUE(Platform::Application::IsQuitRequested());
    // The quit request is static state and would carry over into later tests in this process.
    Platform::Application::ResetForTests();
}

// What was bought and worn, and the bests of a level, are still there when the game starts again.
TEST_F(GarageAppTest, LooksAndBestsSurviveARestart) {
    {
        // The enclosing block destroys this runtime before the next one opens the same folder.
        auto runtime = StartGame();
        PlayerSettings::SetInt(Velomire::CoinsManager::CoinsKey, 2000);
        PlayerSettings::SetInt(Velomire::UI::BestResults::TimeKey(1), 41250);
        PlayerSettings::SetInt(Velomire::UI::BestResults::TileKey(1), 900);
        int missing = 0;
        ASSERT_EQ(GarageOf(*runtime).GetShop()->Buy("frame_mint", missing), LookShop::Purchase::Bought);
    }
    auto runtime = StartGame();
    LookShop& shop = *GarageOf(*runtime).GetShop();
    const Velomire::UI::Look* worn = shop.GetEquipped(Velomire::UI::LookKind::Frame);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->id, "frame_mint");
    // 800 left of 2000 ties this test to a price of 1200 for frame_mint in the catalogue.
    EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount(), 800);
    const auto* frame = runtime->GetScene().Find("PlayerWheelFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetComponent<Platform::Renderer>()->GetDrawMaterial(0)->GetColor(), worn->second)
        << "the frame is painted at the start";
    // The stored 41250 is in thousandths of a second; 41.25 lies exactly between two tenths, so
    // 41.3 pins halves to rounding up.
    EXPECT_EQ(Velomire::UI::BestResults::StartText(1), "BEST 41.3 s  TILE 900");
}

// The worn tyre is what the race draws: around the player's hub the tyre shows the look's rubber and
// tread instead of the built dark rubber.
TEST_F(GarageAppTest, TheWornTyreIsDrawnInTheRace) {
    struct Case {
        const char* name;
        std::optional<std::string> look;
    };
    for (const Case& c : {Case{"built", std::nullopt}, Case{"snow", std::string("tyre_snow")}}) {
        SCOPED_TRACE(c.name);
        // Without this the second case would start with whatever the first had saved.
        std::filesystem::remove_all(folder);
        auto runtime = StartGame();
        Platform::Scene& scene = runtime->GetScene();
        std::optional<Velomire::UI::Look> look;
        if (c.look) {
            PlayerSettings::SetInt(Velomire::CoinsManager::CoinsKey, 5000);
            int missing = 0;
            ASSERT_EQ(GarageOf(*runtime).GetShop()->Buy(*c.look, missing), LookShop::Purchase::Bought);
            look = *GarageOf(*runtime).GetShop()->GetCatalogue().Find(*c.look);
        }
        Run(*runtime, 2);
        std::string error;
        auto backend =
            Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, TestSupport::SpritesOf(*runtime), error);
        ASSERT_NE(backend, nullptr) << error;
        // The interface covers the wheel on the start screen; the frame measures the world alone.
        scene.FindComponent<Platform::Canvas>(true)->GetObject().SetActive(false);
        const Platform::Camera* camera = Platform::Camera::FindMain(scene);
        ASSERT_NE(camera, nullptr);
        backend->DrawFrame(scene, camera);
        Platform::PixelImage image;
        ASSERT_TRUE(backend->CaptureFrame(image, error)) << error;

        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        const Vector3 centre = player->GetTransform().GetPosition() + Vector3{0.0f, 0.0f, -0.1f};
        // Pulling the ring in to 0.85 of the collider's radius keeps the samples off the wheel's
        // outer edge, where background could mix in.
        const float radius = player->GetComponent<Platform::CircleCollider2D>()->GetRadius() * 0.85f;
        int rubber = 0;
        int samples = 0;
        // Samples are 11.25 degrees apart, so k = 8 is straight up. Each point is projected
        // separately because a turned camera sees the ring as an ellipse.
        for (int k = 0; k < 32; ++k, ++samples) {
            const float a = static_cast<float>(k) * 6.2831853f / 32.0f;
            const Vector3 at =
                camera->WorldToViewportPoint(centre + Vector3{radius * std::cos(a), radius * std::sin(a), 0.0f});
            const int x = std::clamp(static_cast<int>(at.x * kWidth), 0, kWidth - 1);
            // Viewport y grows upwards but image rows grow downwards: 0.75 becomes row 240 of 960.
            // The clamp keeps a point at exactly 1.0 inside the image.
            const int y = std::clamp(static_cast<int>((1.0f - at.y) * kHeight), 0, kHeight - 1);
            const Color drawn = image.GetPixel(x, y);
            if (look) {
                // A sample counts once if it is near either of the look's two colours, as both
                // appear on the tyre.
                rubber += Apart(drawn, look->first) < 0.2f || Apart(drawn, look->second) < 0.2f;
            } else {
                // The built tyre has no look to compare with, so a weighted brightness below 0.2
                // counts as rubber.
                rubber += 0.3f * drawn.r + 0.59f * drawn.g + 0.11f * drawn.b < 0.2f;
            }
        }
        // Integer arithmetic makes the bar 21 of 32, leaving room for 11 samples that show
        // something else.
        EXPECT_GE(rubber, samples * 2 / 3) << rubber << " of " << samples << " samples";
    }
}

// A shopping bot races exactly as one that buys nothing, since a look never touches physics, and
// every coin it won is either still held or paid for a look it owns.
TEST_F(GarageAppTest, AShoppingBotRacesAsOneThatBuysNothingAndItsCoinsAddUp) {
    std::vector<Velomire::App::AttemptResult> runs[2];
    std::int64_t spent = 0;
    int balance = 0;
    for (int shopping = 0; shopping < 2; ++shopping) {
        // Both runs must begin with no saved coins, looks or progress; otherwise neither the
        // comparison nor the coin sum would hold.
        std::filesystem::remove_all(folder);
        auto runtime = StartGame();
        Velomire::App::Autoplay bot(*runtime, Velomire::App::BotStrategy::Create("smart", 5));
        bot.SetShopping(shopping == 1);
        ASSERT_TRUE(bot.Play(4, nullptr));
        runs[shopping] = bot.GetResults();
        if (shopping == 1) {
            LookShop& shop = *GarageOf(*runtime).GetShop();
            for (const Velomire::UI::Look& look : shop.GetCatalogue().looks) {
                // Counts every state but NotOwned, so worn looks are included. A look owned from
                // the outset must be free for the sum to balance.
                if (shop.GetOwnership(look) != LookShop::Ownership::NotOwned) spent += look.price;
            }
            balance = Velomire::CoinsManager::GetCoinsCount();
        }
    }
    // Fatal because the loop below indexes both lists by the first one's size.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    std::int64_t won = 0;
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        const Velomire::App::AttemptResult& plain = runs[0][i];
        const Velomire::App::AttemptResult& shopper = runs[1][i];
        EXPECT_EQ(plain.won, shopper.won);
        // Compared without tolerance: the same seeds must give identical races, so the slightest
        // influence of a look on the simulation shows.
        EXPECT_EQ(plain.raceTime, shopper.raceTime);
        EXPECT_EQ(plain.tile, shopper.tile);
        EXPECT_EQ(plain.leadMeters, shopper.leadMeters);
        EXPECT_EQ(plain.coinsOnLevel, shopper.coinsOnLevel);
        won += shopper.coinsOnLevel;
    }
    EXPECT_GT(spent, 0) << "four races earn enough for the cheapest looks";
    // With 1500 won and one look bought for 1200, for example, 300 must remain.
    EXPECT_EQ(balance + spent, won);
    // Uses the totals recorded with the last attempt, so a purchase made only after that result
    // would not satisfy it.
    EXPECT_LT(runs[1].back().coinsTotal, runs[0].back().coinsTotal);
}

// Content without garage.json is a game without a garage: no button on the start screen, and no
// content problem either.
TEST_F(GarageAppTest, WithoutItsContentFileTheStartScreenHasNoGarageButton) {
    const std::filesystem::path assets = folder / "assets";
    // The recursive copy creates its target folder but not that folder's missing parents.
    std::filesystem::create_directories(folder);
    std::filesystem::copy(TestSupport::AssetsFolder(), assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets / "garage.json");
    // CheckAssets needs a stream to write to; a temporary file takes the report and disappears
    // when closed.
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Velomire::App::GameRuntime::CheckAssets(assets, report), 0);
    std::fclose(report);
    // Set up by hand because StartGame offers no way to choose the assets folder.
    Velomire::UI::ResetClassState();
    Velomire::App::Options options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.assetsDir = assets.string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Run(runtime, 120);
    EXPECT_EQ(runtime.GetScene().FindComponent<Garage>(true), nullptr);
    EXPECT_EQ(runtime.GetScene().Find("GarageButton"), nullptr);
    // Shows that the screens were built at all; without it, the two null checks above would also
    // pass on an empty scene.
    EXPECT_NE(runtime.GetScene().FindComponent<Velomire::UI::Start>(true), nullptr);
}

}  // namespace
