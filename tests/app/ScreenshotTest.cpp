/*
 * Drives the game with synthetic pointer events, draws chosen moments offscreen and judges them by
 * sampling pixels. The race test lets RaceFor press the touchpad until the game's start event sets
 * a shared flag, then looks for sky, ground and the tire where the camera projects them. The
 * haptics test opens the settings panel, flips the switch and compares the icon before and after,
 * along with the number of sprite files read. Both save their pictures as PNG files before
 * checking pixels, so a failed check leaves something to look at.
 */
#include "app/GameRuntime.h"

#include "screens/CanvasPlacement.h"
#include "screens/Settings.h"
#include "screens/Splash.h"
#include "screens/Start.h"

#include "game/services/VibrationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/core/ApplicationManagerLoader.h"
#include "framework/core/ScriptableManager.h"
#include "framework/core/TweenManager.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PixelImage.h"
#include "platform/render/PngFile.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

#include "OffscreenSprites.h"
#include "support/FreshGameTest.h"
#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

/// Takes the live particles (dust, puffs, sparkles) out of the scene; emission goes on.
void ClearEffects(Platform::Scene& scene) {
    std::vector<Platform::ParticleSystem*> systems;
    scene.FindComponents<Platform::ParticleSystem>(systems, true);
    for (Platform::ParticleSystem* system : systems) system->Clear();
}

namespace fs = std::filesystem;
using Platform::Color;
using Platform::Vector2;
using Platform::Vector3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kFramesToStart = 60 * 30;
constexpr int kFramesRacing = 60 * 2;

// The weights add up to 1, so white gives 1 and a grey of 0.2 gives 0.2. The tire and icon checks
// treat values below 0.2 and 0.25 as dark.
float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Blue has to lead both other channels: (0.5, 0.7, 0.9) passes, while white and any grey fail.
bool SkyLike(Color c) { return c.b > c.r + 0.15f && c.b > c.g; }

/// Runs the shipped game in-process with a seeded start, taps the touchpad the way a player
/// does, and draws mid-race frames offscreen.
class ScreenshotTest : public TestSupport::FreshGameTest {
protected:
    ScreenshotTest() : FreshGameTest("screenshot") {}

    // Bound as a template argument with no object to go with it, so it is static, and so is the
    // flag it sets.
    static void OnGameStarted() { raceStarted = true; }

    /// Boots the game, starts the first race and lets it run; false (with a failure) if it never starts.
    bool RaceFor(Velomire::App::GameRuntime& runtime, int frames) {
        // The function returns a bool, so gtest's ASSERT macros, which return nothing, can't be
        // used here; it records failures by hand and the caller asserts on the result.
        std::string error;
        if (!runtime.Start(error)) {
            ADD_FAILURE() << error;
            return false;
        }
        Platform::Scene& scene = runtime.GetScene();
        // The flag is static and would keep its value from an earlier race in the same process, so
        // it is cleared before waiting.
        raceStarted = false;
        Quarnix::Events::GameStarted += Quarnix::Callback<>::Bind<&ScreenshotTest::OnGameStarted>();
        auto* events = scene.FindSystem<Platform::EventSystem>();
        for (int i = 0; i < kFramesToStart && !raceStarted; ++i) {
            TestSupport::FitScreen(scene, kWidth, kHeight);
            runtime.Frame();
            // Looked up again on each frame rather than kept, and tested for null before use, so
            // the wait also works while no touchpad exists.
            auto* touchpad = scene.FindComponent<Velomire::Touchpad>(true);
            // Presses while the splash curtain is up are swallowed, so keep pressing now and then.
            if (events && touchpad && i % 30 == 29) {
                Platform::PointerEventData e;
                e.position = e.pressPosition = Velomire::UI::CanvasPlacement::ScreenCentre(touchpad->GetObject());
                events->OnPointerDown(e);
                events->OnPointerUp(e);
            }
        }
        if (!raceStarted) {
            ADD_FAILURE() << "the race did not start after " << kFramesToStart << " frames of pressing the touchpad";
            return false;
        }
        for (int i = 0; i < frames; ++i) {
            TestSupport::FitScreen(scene, kWidth, kHeight);
            runtime.Frame();
        }
        return true;
    }

    static inline bool raceStarted = false;
};

TEST_F(ScreenshotTest, MidRaceFrameShowsSkyGroundAndThePlayersWheelWhereTheCameraPutsIt) {
    Velomire::App::Options options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    ASSERT_TRUE(RaceFor(runtime, kFramesRacing));

    std::string error;
    auto backend = Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, TestSupport::SpritesOf(runtime), error);
    ASSERT_NE(backend, nullptr) << error;
    Platform::Scene& scene = runtime.GetScene();
    const Platform::Camera* camera = Platform::Camera::FindMain(scene);
    ASSERT_NE(camera, nullptr);
    // Dust and sparkles are drawn over everything; this frame measures the tire itself.
    ClearEffects(scene);
    backend->DrawFrame(scene, camera);
    Platform::PixelImage image;
    ASSERT_TRUE(backend->CaptureFrame(image, error)) << error;
    const fs::path png = fs::path(::testing::TempDir()) / "velomire-mid-race.png";
    ASSERT_TRUE(Platform::PngFile::Write(png.string(), image, error)) << error;
    SCOPED_TRACE("frame saved to " + png.string());

    // Each channel is cut to 16 steps and packed into one number, so tiny shade differences don't
    // count as new colours. (1, 0.5, 0) becomes 15 * 256 + 7 * 16 + 0 = 3952.
    std::set<int> colours;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            const Color c = image.GetPixel(x, y);
            colours.insert(static_cast<int>(c.r * 15.0f) * 256 + static_cast<int>(c.g * 15.0f) * 16 +
                           static_cast<int>(c.b * 15.0f));
        }
    }
    EXPECT_GE(colours.size(), 8u) << "the frame is nearly blank";

    // A band below the heads-up display, across the middle where no button stands.
    int sky = 0;
    int skySamples = 0;
    // Rows 144 to 184 and columns 135 to 399 give 6 * 34 = 204 samples, of which at least 184 must
    // look like sky.
    for (int y = kHeight * 15 / 100; y < kHeight * 20 / 100; y += 8) {
        for (int x = kWidth / 4; x < kWidth * 3 / 4; x += 8, ++skySamples) sky += SkyLike(image.GetPixel(x, y));
    }
    EXPECT_GT(sky, skySamples * 9 / 10) << "the top of the view is not sky";

    // The bottom of a portrait view is ground in front of the road, never sky showing under it.
    int ground = 0;
    int groundSamples = 0;
    // Ten rows from 883 down, 68 samples each, make 680, and at least 613 must be ground. Asking
    // for more red than blue rules out neutral greys as well as sky.
    for (int y = kHeight * 92 / 100; y < kHeight; y += 8) {
        for (int x = 0; x < kWidth; x += 8, ++groundSamples) {
            const Color c = image.GetPixel(x, y);
            ground += !SkyLike(c) && c.r > c.b;
        }
    }
    EXPECT_GT(ground, groundSamples * 9 / 10) << "the bottom of the view is not road";

    Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
    ASSERT_NE(player, nullptr);
    const Vector3 centre = player->GetTransform().GetPosition();
    const Vector3 at = camera->WorldToViewportPoint(centre);
    // A point behind the camera can still project to plausible x and y, so depth is checked before
    // they are used.
    ASSERT_GT(at.z, 0.0f) << "the player's wheel is behind the camera";
    const float px = at.x * kWidth;
    // Viewport y grows upward while image rows count from the top, so y is flipped: 0.25 lands on
    // row 720.
    const float py = (1.0f - at.y) * kHeight;
    EXPECT_TRUE(px > 0.0f && px < kWidth && py > 0.0f && py < kHeight)
        << "the camera keeps the player's wheel out of view, at pixel " << px << ", " << py;
    // Midway across the tire, which runs from 0.6 to 1 of the wheel's radius at its present size.
    const auto* collider = player->GetComponent<Platform::CircleCollider2D>();
    ASSERT_NE(collider, nullptr);
    const float radius = collider->GetRadius() * 0.8f;
    // Projecting a second point, moved sideways by the world radius, turns that radius into pixels
    // at the camera's present zoom.
    const Vector3 rimAt = camera->WorldToViewportPoint(centre + Vector3{radius, 0.0f, 0.0f});
    const float rim = std::fabs(rimAt.x * kWidth - px);
    // With a smaller ring the 24 samples would crowd onto a few pixels at the hub and say nothing
    // about the tire.
    ASSERT_GT(rim, 3.0f) << "the player's wheel is too small on screen to see";
    int dark = 0;
    int rimSamples = 0;
    // Samples 24 points, 15 degrees apart, round the ring. At least 16 must be dark, which leaves
    // room for something lighter covering part of the tire. Clamping keeps reads inside the image,
    // so points beyond an edge read the edge pixel.
    for (int k = 0; k < 24; ++k, ++rimSamples) {
        const float a = static_cast<float>(k) * 6.2831853f / 24.0f;
        const int x = std::clamp(static_cast<int>(px + rim * std::cos(a)), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(py + rim * std::sin(a)), 0, kHeight - 1);
        dark += Luminance(image.GetPixel(x, y)) < 0.2f;
    }
    EXPECT_GE(dark, rimSamples * 2 / 3) << "the player's dark tire is not drawn round its hub at pixel " << px << ", "
                                        << py;
}

TEST_F(ScreenshotTest, TheHapticsSwitchShowsItsIconForEachSetting) {
    Velomire::App::Options options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();
    auto* start = scene.FindComponent<Velomire::UI::Start>(true);
    auto* splash = scene.FindComponent<Velomire::UI::Splash>(true);
    auto* settings = scene.FindComponent<Velomire::UI::Settings>(true);
    auto* events = scene.FindSystem<Platform::EventSystem>();
    // Everything the lambdas below dereference is checked here once.
    ASSERT_TRUE(start && splash && settings && events && settings->settingsButton && settings->hapticButton);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            TestSupport::FitScreen(scene, kWidth, kHeight);
            runtime.Frame();
        }
    };
    // Sends press and release with no frame between them, so callers run frames afterwards before
    // they look at the outcome.
    auto press = [&](const Platform::SceneObject& object) {
        Platform::PointerEventData e;
        e.position = e.pressPosition = Velomire::UI::CanvasPlacement::ScreenCentre(object);
        events->OnPointerDown(e);
        events->OnPointerUp(e);
    };
    for (int i = 0; i < kFramesToStart && !(start->GetState() == Velomire::UI::Start::State::Shown &&
                                            splash->GetState() == Velomire::UI::Splash::State::Hidden);
         ++i) {
        frames(1);
    }
    ASSERT_EQ(start->GetState(), Velomire::UI::Start::State::Shown);
    press(settings->settingsButton->GetObject());
    // Gives the panel 60 frames to react before its state is read and the button's position is
    // used for sampling.
    frames(60);
    ASSERT_FALSE(settings->isFolded) << "the gear did not unfold the panel";

    auto backend = Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, TestSupport::SpritesOf(runtime), error);
    ASSERT_NE(backend, nullptr) << error;
    // The "off" icon crosses the phone out with a red slash; the "on" icon has no red at all. A
    // plain disc, or the disc with a text glyph, has neither the slash nor the phone's dark body.
    auto shot = [&](const char* name, int& red, int& dark) {
        backend->DrawFrame(scene, Platform::Camera::FindMain(scene));
        Platform::PixelImage image;
        ASSERT_TRUE(backend->CaptureFrame(image, error)) << error;
        const fs::path png = fs::path(::testing::TempDir()) / name;
        ASSERT_TRUE(Platform::PngFile::Write(png.string(), image, error)) << error;
        const Vector2 centre = Velomire::UI::CanvasPlacement::ScreenCentre(settings->hapticButton->GetObject());
        red = 0;
        dark = 0;
        // Covers a 53-pixel square in steps of 2, giving 27 * 27 = 729 samples. The limits of 10
        // and 20 below are counts out of these.
        for (int dy = -26; dy <= 26; dy += 2) {
            for (int dx = -26; dx <= 26; dx += 2) {
                const int x = std::clamp(static_cast<int>(centre.x) + dx, 0, kWidth - 1);
                // Screen positions count y from the bottom and image rows from the top, hence the
                // flip.
                const int y = std::clamp(kHeight - static_cast<int>(centre.y) + dy, 0, kHeight - 1);
                const Color c = image.GetPixel(x, y);
                // Demanding low green and blue as well keeps white and yellow from counting as
                // red.
                red += c.r > 0.6f && c.g < 0.4f && c.b < 0.4f;
                dark += Luminance(c) < 0.25f;
            }
        }
    };
    // The test doesn't assume which setting the game starts with; it remembers it and sorts the
    // two pictures into on and off afterwards.
    const bool wasOn = Velomire::VibrationManager::IsVibrationEnabled();
    int redBefore = 0;
    int darkBefore = 0;
    shot("velomire-haptic-first.png", redBefore, darkBefore);
    // Taken after the first draw, so sprites loaded for that picture are already counted.
    const int readsOfFirstFrame = backend->GetSpriteReadCount();
    press(settings->hapticButton->GetObject());
    frames(30);
    ASSERT_NE(Velomire::VibrationManager::IsVibrationEnabled(), wasOn) << "the switch did not flip the setting";
    int redAfter = 0;
    int darkAfter = 0;
    shot("velomire-haptic-switched.png", redAfter, darkAfter);

    // If the switch began on, the first picture shows the on icon and the second the off icon;
    // otherwise the other way round.
    const int redOn = wasOn ? redBefore : redAfter;
    const int redOff = wasOn ? redAfter : redBefore;
    EXPECT_EQ(redOn, 0) << "the on icon shows red";
    EXPECT_GT(redOff, 10) << "the off icon has no red slash";
    EXPECT_GT(darkBefore, 20) << "no dark phone on the icon";
    EXPECT_GT(darkAfter, 20) << "no dark phone on the icon";
    // An exact count: a higher one means sprites already loaded were read again, and the same
    // count means the new icon was never loaded.
    EXPECT_EQ(backend->GetSpriteReadCount(), readsOfFirstFrame + 1) << "only the new icon's file is read";
    int red = 0;
    int dark = 0;
    // No frame runs before this third draw, so the scene is unchanged and the read count must not
    // move. The colour counts are only there because shot needs them.
    shot("velomire-haptic-again.png", red, dark);
    EXPECT_EQ(backend->GetSpriteReadCount(), readsOfFirstFrame + 1) << "each sprite's file is read once";
}

}  // namespace
