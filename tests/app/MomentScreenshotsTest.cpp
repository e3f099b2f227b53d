#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/CanvasPlacement.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PixelImage.h"
#include "platform/render/PngFile.h"
#include "platform/render/Ray.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "OffscreenSprites.h"
#include "support/FreshGameTest.h"
#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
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
// Game seconds into the race for the mid-race moment.
constexpr double kMidRaceSeconds = 3.0;

float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

bool Near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance && std::fabs(a.b - b.b) < tolerance;
}

int CoarseColours(const Platform::PixelImage& image) {
    std::set<int> colours;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            const Color c = image.GetPixel(x, y);
            colours.insert(static_cast<int>(c.r * 15.0f) * 256 + static_cast<int>(c.g * 15.0f) * 16 +
                           static_cast<int>(c.b * 15.0f));
        }
    }
    return static_cast<int>(colours.size());
}

/// Mean luminance of a band across the view, between fractions of its height from the top.
float BandBrightness(const Platform::PixelImage& image, float fromTop, float toTop) {
    double sum = 0.0;
    int samples = 0;
    for (int y = static_cast<int>(kHeight * fromTop); y < static_cast<int>(kHeight * toTop); y += 4) {
        for (int x = 0; x < kWidth; x += 4, ++samples) sum += Luminance(image.GetPixel(x, y));
    }
    return samples ? static_cast<float>(sum / samples) : 0.0f;
}

/// Image pixel (from the top) of a screen point (pixels from the bottom-left corner).
int ImageRow(float screenY) { return std::clamp(static_cast<int>(kHeight - screenY), 0, kHeight - 1); }
int ImageColumn(float screenX) { return std::clamp(static_cast<int>(screenX), 0, kWidth - 1); }

/// Pixels within a box around a screen point that are close to `colour`.
int CountNear(const Platform::PixelImage& image, Vector2 screenPoint, int halfWidth, int halfHeight, Color colour) {
    int count = 0;
    for (int dy = -halfHeight; dy <= halfHeight; dy += 2) {
        for (int dx = -halfWidth; dx <= halfWidth; dx += 2) {
            count += Near(image.GetPixel(ImageColumn(screenPoint.x + dx), ImageRow(screenPoint.y + dy)), colour, 0.15f);
        }
    }
    return count;
}

/// What a wheel's rig covers, seen through the camera: its tire and the rider's column above it,
/// in the plane of the wheel's lane.
struct RigCover {
    const Platform::Camera* camera = nullptr;
    Vector3 centre;
    float radius = 0.0f;

    /// True when the camera's ray through viewport point (x, y) meets the rig before anything
    /// behind its lane.
    bool Covers(float x, float y) const {
        if (!camera) return false;
        const Platform::Ray ray = camera->ViewportPointToRay({x, y});
        if (std::fabs(ray.direction.z) < 1e-4f) return false;
        const float t = (centre.z - ray.origin.z) / ray.direction.z;
        if (t <= 0.0f) return false;
        const Vector3 p = ray.origin + ray.direction * t - centre;
        const bool onTire = std::hypot(p.x, p.y) <= radius;
        const bool onRider = std::fabs(p.x) <= 0.4f && p.y >= 0.0f && p.y <= radius + 1.6f;
        return onTire || onRider;
    }
};

RigCover CoverOf(const Platform::Camera& camera, const Velomire::Character& wheel) {
    const auto* collider = wheel.GetComponent<Platform::CircleCollider2D>();
    return {&camera, wheel.GetTransform().GetPosition(), collider ? collider->GetRadius() * 1.15f : 0.0f};
}

/// Tire samples on the lower half of a ring midway across the wheel's tire, where the camera draws the wheel:
/// how many of them are dark, and how many could be seen at all (not inside `hiddenBy`, the
/// rig nearer the camera). Seen is -1 when the wheel is not on screen.
struct TireSamples {
    int dark = 0;
    int seen = -1;
};

TireSamples DarkTireSamples(const Platform::PixelImage& image, const Platform::Camera& camera,
                            const Velomire::Character& wheel, int samples, const RigCover& hiddenBy = {}) {
    const Vector3 centre = wheel.GetTransform().GetPosition();
    const Vector3 at = camera.WorldToViewportPoint(centre);
    const float px = at.x * kWidth;
    const float py = (1.0f - at.y) * kHeight;
    if (at.z <= 0.0f || px < 0.0f || px >= kWidth || py < 0.0f || py >= kHeight) return {};
    const auto* collider = wheel.GetComponent<Platform::CircleCollider2D>();
    if (!collider) return {};
    const float radius = collider->GetRadius() * 0.8f;
    TireSamples result;
    result.seen = 0;
    for (int k = 0; k < samples; ++k) {
        // The lower half of a ring in the wheel's own plane, through the camera (a turned camera
        // sees an ellipse): the frame and the rider stand on the upper half.
        const float a = 3.1415927f * (1.0f + (static_cast<float>(k) + 0.5f) / static_cast<float>(samples));
        const Vector3 rim =
            camera.WorldToViewportPoint(centre + Vector3{radius * std::cos(a), radius * std::sin(a), 0.0f});
        const float fx = rim.x * kWidth;
        const float fy = (1.0f - rim.y) * kHeight;
        if (hiddenBy.Covers(rim.x, rim.y)) continue;
        ++result.seen;
        const int x = std::clamp(static_cast<int>(fx), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>(fy), 0, kHeight - 1);
        result.dark += Luminance(image.GetPixel(x, y)) < 0.2f;
    }
    return result;
}

enum class Moment { Start, Race, Settlement, Result };

/// One seeded run of the smart bot through the real screens; an after-frame hook draws the frames
/// offscreen and keeps the first frame of each moment.
class MomentScreenshotsTest : public TestSupport::FreshGameTest {
protected:
    MomentScreenshotsTest() : FreshGameTest("moments") {}

    static void OnGameStarted() { raceStartedAt = -1.0; }

    std::map<Moment, Platform::PixelImage> shots;
    static inline double raceStartedAt = 0.0;
};

TEST_F(MomentScreenshotsTest, StartRaceSettlementAndResultLookAsAPlayerSeesThem) {
    Velomire::App::Options options;
    options.headless = true;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();
    TestSupport::FitScreen(scene, kWidth, kHeight);
    auto backend = Platform::SdlRenderBackend::CreateOffscreen(kWidth, kHeight, TestSupport::SpritesOf(runtime), error);
    ASSERT_NE(backend, nullptr) << error;
    auto* start = scene.FindComponent<Velomire::UI::Start>(true);
    auto* splash = scene.FindComponent<Velomire::UI::Splash>(true);
    auto* success = scene.FindComponent<Velomire::UI::Success>(true);
    ASSERT_TRUE(start && splash && success);

    Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create("smart"));
    raceStartedAt = 0.0;
    Quarnix::Events::GameStarted += Quarnix::Callback<>::Bind<&MomentScreenshotsTest::OnGameStarted>();
    std::map<Moment, double> takenAt;
    constexpr int kTireSamples = 24;
    TireSamples playerTire;
    TireSamples opponentTire;
    TireSamples startPlayerTire;
    // A coin label on a finish tile in view at the settlement (not the recorded tile, which may be
    // flashing white), and a point on the same tile face beside it; screen pixels.
    const Platform::Text* tileLabel = nullptr;
    Vector2 labelAt;
    Vector2 besideLabel;
    bool captureFailed = false;
    bot.SetAfterFrame([&]() {
        TestSupport::FitScreen(scene, kWidth, kHeight);
        const double now = scene.GetTime().time;
        if (raceStartedAt < 0.0) raceStartedAt = now;
        std::vector<Moment> due;
        if (start->GetState() == Velomire::UI::Start::State::Shown &&
            splash->GetState() == Velomire::UI::Splash::State::Hidden && !Velomire::GameManager::IsCountdownStarted())
            due.push_back(Moment::Start);
        if (Velomire::GameManager::IsGameStarted() && raceStartedAt > 0.0 && now - raceStartedAt >= kMidRaceSeconds)
            due.push_back(Moment::Race);
        if (Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
            player && player->GetFinishCoinCollectTile() && !success->GetObject().IsActiveInHierarchy())
            due.push_back(Moment::Settlement);
        if (success->GetObject().IsActiveInHierarchy() && success->nextButton->IsInteractable())
            due.push_back(Moment::Result);
        for (Moment m : due) {
            if (shots.count(m)) continue;
            // Dust and sparkles are drawn over everything; the mid-race frame measures the tires
            // themselves, so it is drawn without the live ones.
            if (m == Moment::Race) ClearEffects(scene);
            backend->DrawFrame(scene, Platform::Camera::FindMain(scene));
            std::string captureError;
            if (!backend->CaptureFrame(shots[m], captureError)) {
                ADD_FAILURE() << captureError;
                captureFailed = true;
                return false;
            }
            takenAt[m] = now;
            const Platform::Camera* camera = Platform::Camera::FindMain(scene);
            Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
            Velomire::Character* opponent = Velomire::OpponentManager::GetOpponent();
            if (m == Moment::Settlement && camera && player) {
                std::vector<Velomire::FinishCoinCollectTile*> tiles;
                scene.FindComponents<Velomire::FinishCoinCollectTile>(tiles);
                for (const Velomire::FinishCoinCollectTile* tile : tiles) {
                    if (tile == player->GetFinishCoinCollectTile() || tile->coinText.empty()) continue;
                    const Platform::Text* label = tile->coinText.front();
                    const Vector3 at = label->GetTransform().GetPosition();
                    const Vector2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
                    const Vector3 p = camera->WorldToScreenPoint(at, screen);
                    // Where this tile's face meets the next one's: clear of both their labels.
                    const Vector3 q =
                        camera->WorldToScreenPoint(at + Vector3{0.5f * tile->GetLength(), 0.0f, 0.0f}, screen);
                    if (p.z <= 0.0f || p.x < 20.0f || p.x > kWidth - 20.0f || q.x > kWidth - 20.0f || p.y < 10.0f ||
                        p.y > kHeight - 10.0f)
                        continue;
                    tileLabel = label;
                    labelAt = {p.x, p.y};
                    besideLabel = {q.x, q.y};
                    break;
                }
            }
            // Where the camera has the wheels in this very frame: the player's mid-race, the
            // opponent's at the start, where the two stand side by side and must not merge. It races
            // a lane further back, so where the player's rig stands in front of it its tire is
            // rightly hidden.
            if (m == Moment::Race && camera && player)
                playerTire = DarkTireSamples(shots[m], *camera, *player, kTireSamples);
            if (m == Moment::Start && camera && player && opponent) {
                opponentTire = DarkTireSamples(shots[m], *camera, *opponent, kTireSamples, CoverOf(*camera, *player));
                startPlayerTire = DarkTireSamples(shots[m], *camera, *player, kTireSamples);
            }
        }
        return !shots.count(Moment::Result);
    });
    // Play stops as soon as its last result is in; asking for two attempts keeps the result screen
    // up until its next button takes presses, where the hook ends the run.
    ASSERT_TRUE(bot.Play(2, stdout));
    ASSERT_FALSE(captureFailed);
    ASSERT_EQ(bot.GetResults().size(), 1u);
    ASSERT_TRUE(bot.GetResults()[0].won) << "the seeded smart run is expected to win level 1";

    const std::pair<Moment, const char*> files[] = {{Moment::Start, "velomire-start.png"},
                                                    {Moment::Race, "velomire-moment-race.png"},
                                                    {Moment::Settlement, "velomire-settlement.png"},
                                                    {Moment::Result, "velomire-result.png"}};
    for (const auto& [moment, name] : files) {
        ASSERT_TRUE(shots.count(moment)) << name << " was never due in the run";
        const fs::path png = fs::path(::testing::TempDir()) / name;
        ASSERT_TRUE(Platform::PngFile::Write(png.string(), shots[moment], error)) << error;
        std::printf("moment %s at game time %.2f s saved to %s\n", name, takenAt[moment], png.string().c_str());
        EXPECT_GE(CoarseColours(shots[moment]), 8) << name << " is nearly blank";
    }

    EXPECT_GE(playerTire.seen, kTireSamples) << "the player's wheel is off screen";
    EXPECT_GE(playerTire.dark, kTireSamples * 2 / 3) << "the player's tire is not drawn where the camera has it";
    EXPECT_GE(startPlayerTire.dark, kTireSamples * 2 / 3) << "the player's tire is not drawn at the start";
    EXPECT_GE(opponentTire.seen, kTireSamples / 4)
        << "the opponent's wheel is off screen or hidden behind the player's";
    EXPECT_GE(opponentTire.dark, opponentTire.seen * 2 / 3)
        << "the opponent's tire is not drawn where the camera has it (" << opponentTire.seen << " samples seen)";

    // The coin labels stand on the tiles' faces in the world: the label's colour where it is,
    // and only the tile's own colour beside it on the same face.
    ASSERT_NE(tileLabel, nullptr) << "no finish tile label in view at the settlement";
    EXPECT_GT(CountNear(shots[Moment::Settlement], labelAt, 14, 4, tileLabel->GetColor()), 6)
        << "no label text \"" << tileLabel->GetText() << "\" at screen point " << labelAt.x << ", " << labelAt.y;
    // The amounts fill most of their faces; the seam between two faces is a few pixels of clear tile.
    EXPECT_LT(CountNear(shots[Moment::Settlement], besideLabel, 2, 4, tileLabel->GetColor()), 2);

    // The caption's light text where the "LEVEL 1" label sits.
    ASSERT_NE(start->levelText, nullptr);
    const Vector2 caption = Velomire::UI::CanvasPlacement::ScreenCentre(start->levelText->GetObject());
    EXPECT_GT(CountNear(shots[Moment::Start], caption, 80, 20, start->levelText->GetColor()), 40)
        << "no caption text near screen point " << caption.x << ", " << caption.y;
    // The same place in the race has no caption.
    EXPECT_LT(CountNear(shots[Moment::Race], caption, 80, 20, start->levelText->GetColor()), 10);

    EXPECT_LT(BandBrightness(shots[Moment::Result], 0.1f, 0.3f),
              BandBrightness(shots[Moment::Race], 0.1f, 0.3f) * 0.75f)
        << "the result screen does not dim the game";
    auto* buttonImage = success->nextButton->GetObject().GetComponent<Platform::Image>();
    ASSERT_NE(buttonImage, nullptr);
    const Vector2 button = Velomire::UI::CanvasPlacement::ScreenCentre(success->nextButton->GetObject());
    EXPECT_GT(CountNear(shots[Moment::Result], button, 30, 12, buttonImage->GetColor()), 40)
        << "the next button's colour is not at screen point " << button.x << ", " << button.y;
}

}  // namespace
