#include "app/GameRuntime.h"

#include "screens/CanvasPlacement.h"
#include "screens/Countdown.h"
#include "screens/Progress.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/flow/GameManager.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/PixelImage.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlRenderBackend.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include "support/FrameMeasures.h"
#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Platform::Color;
using TestSupport::PixelBox;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kFramesToStart = 60 * 30;
// The plates' white rim, in pixels of a 540-wide frame (8 canvas units), and a little slack.
constexpr int kRimPixels = 4 + 3;

bool CaptionWhite(Color c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }

/// The shipped game in-process, drawn offscreen at phone size, moved from one level to another
/// through the next-level request a result screen makes.
class HudLookTest : public TestSupport::FreshGameTest {
protected:
    HudLookTest() : FreshGameTest("hud-look") {}

    void Boot() {
        options.headless = true;
        options.seed = 7;
        options.dataDir = folder.string();
        runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        std::string error;
        ASSERT_TRUE(runtime->Start(error)) << error;
        backend = TestSupport::MakeOffscreenFor(*runtime, kWidth, kHeight, error);
        ASSERT_NE(backend, nullptr) << error;
        WaitForStart();
    }

    Platform::Scene& GetScene() { return runtime->GetScene(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            TestSupport::FitScreen(GetScene(), screenWidth, screenHeight);
            runtime->Frame();
        }
    }

    void WaitForStart() {
        auto* start = GetScene().FindComponent<Velomire::UI::Start>(true);
        auto* splash = GetScene().FindComponent<Velomire::UI::Splash>(true);
        ASSERT_TRUE(start && splash);
        for (int i = 0; i < kFramesToStart && !(start->GetState() == Velomire::UI::Start::State::Shown &&
                                                splash->GetState() == Velomire::UI::Splash::State::Hidden);
             ++i) {
            Frames(1);
        }
        ASSERT_EQ(start->GetState(), Velomire::UI::Start::State::Shown);
    }

    /// The stored level becomes `level` and the game resets into it behind the curtain.
    void GoToLevel(int level) {
        Platform::PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, level - 1);
        Quarnix::Events::ResetAvailable.Call();
        Quarnix::Events::RequestReset.Call();
        Frames(2);
        WaitForStart();
    }

    /// A tap on the touchpad, low on the screen where no button is: the countdown starts.
    void TapToStart() {
        auto* events = GetScene().FindSystem<Platform::EventSystem>();
        Platform::PointerEventData e;
        e.position = e.pressPosition = {kWidth * 0.5f, kHeight * 0.12f};
        events->OnPointerDown(e);
        events->OnPointerUp(e);
    }

    Platform::PixelImage Draw() {
        backend->DrawFrame(GetScene(), Platform::Camera::FindMain(GetScene()));
        Platform::PixelImage image;
        std::string error;
        EXPECT_TRUE(backend->CaptureFrame(image, error)) << error;
        return image;
    }

    const Platform::SceneObject& Object(const char* name) {
        const Platform::SceneObject* object = GetScene().Find(name);
        if (!object) throw std::runtime_error(std::string("no object '") + name + "' in the scene");
        return *object;
    }

    enum class Sides { Both, Left, Right };

    /// Caption-white pixels inside `plate` (off its rim), and on its rows in a band 60 pixels wide
    /// just beyond its rim on `sides` (the progress track's own rim runs on past a badge's inner side).
    void CountCaption(const Platform::PixelImage& image, const PixelBox& plate, Sides sides, int& outside,
                      int& inside) {
        outside = 0;
        inside = 0;
        constexpr int kBand = 60;
        for (int y = plate.top + kRimPixels; y < plate.bottom - kRimPixels; ++y) {
            for (int x = std::max(0, plate.left - kRimPixels - kBand);
                 x < std::min(image.GetWidth(), plate.right + kRimPixels + kBand); ++x) {
                if (!CaptionWhite(image.GetPixel(x, y))) continue;
                if (x < plate.left - kRimPixels) {
                    outside += sides != Sides::Right;
                } else if (x >= plate.right + kRimPixels) {
                    outside += sides != Sides::Left;
                } else if (x >= plate.left + kRimPixels && x < plate.right - kRimPixels) {
                    ++inside;
                }
            }
        }
    }

    /// Where a canvas object's plate is drawn with its rim (drawn outside the rectangle), in
    /// pixels of the screen in use.
    PixelBox WithRim(const char* name) {
        const Platform::SceneObject& object = Object(name);
        PixelBox box = TestSupport::DrawnBox(object, screenHeight);
        const auto* image = object.GetComponent<Platform::Image>();
        const auto* canvas = object.GetComponentInParent<Platform::Canvas>();
        const int rim =
            image && canvas ? static_cast<int>(std::ceil(image->GetOutlineWidth() * canvas->GetScaleFactor())) : 0;
        return {box.left - rim, box.top - rim, box.right + rim, box.bottom + rim};
    }

    int screenWidth = kWidth;
    int screenHeight = kHeight;
    Velomire::App::Options options;
    std::unique_ptr<Velomire::App::GameRuntime> runtime;
    std::unique_ptr<Platform::SdlRenderBackend> backend;
};

TEST_F(HudLookTest, LevelNumbersOfOneToFourDigitsStayInsideTheirPlates) {
    Boot();
    for (int level : {1, 12, 100, 1000, 9998}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GoToLevel(level);
        const Platform::PixelImage start = Draw();
        const PixelBox plate = TestSupport::DrawnBox(Object("LevelPlate"), kHeight);
        int outside = 0;
        int inside = 0;
        CountCaption(start, plate, Sides::Both, outside, inside);
        EXPECT_EQ(outside, 0) << "\"LEVEL " << level << "\" runs past its plate";
        EXPECT_GT(inside, 200) << "no caption on the level plate";
        EXPECT_LE(plate.Width(), kWidth - 2 * kRimPixels) << "the plate itself leaves the screen";

        TapToStart();
        Frames(60);
        const Platform::PixelImage race = Draw();
        for (auto [badge, side] : {std::pair{"CurrentLevel", Sides::Left}, std::pair{"NextLevel", Sides::Right}}) {
            const PixelBox box = TestSupport::DrawnBox(Object(badge), kHeight);
            CountCaption(race, box, side, outside, inside);
            EXPECT_EQ(outside, 0) << badge << "'s number runs past its badge";
            EXPECT_GT(inside, 30) << badge << " shows no number";
        }
    }
}

// Levels 1 to 15 run through every colour scheme; the coin counter's plate is on screen at
// every start, over the top of the sky.
TEST_F(HudLookTest, HudPlatesStandOutFromTheSkyOfEveryColourScheme) {
    Boot();
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GoToLevel(level);
        const Platform::PixelImage image = Draw();
        for (const char* name : {"CoinsHolder", "SettingsStrip"}) {
            const PixelBox plate = TestSupport::DrawnBox(Object(name), kHeight);
            const Color sky = TestSupport::MeanColourAround(image, plate, kRimPixels + 2, 4);
            const Color rim = TestSupport::MeanColourAround(image, plate, 1, 2);
            // The fill, sampled between the plate's rounded corners and its content.
            const Color fill = TestSupport::MeanColour(image, {plate.left + 2, plate.top + plate.Height() / 2 - 2,
                                                               plate.left + 6, plate.top + plate.Height() / 2 + 2});
            const float best = std::max(TestSupport::Contrast(rim, sky), TestSupport::Contrast(fill, sky));
            EXPECT_GE(best, 3.0f) << name << ": rim " << TestSupport::Contrast(rim, sky) << ":1, fill "
                                  << TestSupport::Contrast(fill, sky) << ":1 against the sky";
            EXPECT_GE(TestSupport::Contrast(fill, Color::White()), 4.5f) << name << ": white text would not read";
        }
    }
}

TEST_F(HudLookTest, APressedNextButtonIsADarkerShadeOfItsOwnColour) {
    Boot();
    Quarnix::Events::GamePostSucceed.Call();
    auto* success = GetScene().FindComponent<Velomire::UI::Success>(true);
    ASSERT_NE(success, nullptr);
    for (int i = 0; i < 60 * 3 && !success->nextButton->IsInteractable(); ++i) Frames(1);
    ASSERT_TRUE(success->nextButton->IsInteractable());
    const PixelBox button = TestSupport::DrawnBox(success->nextButton->GetObject(), kHeight);
    // A strip of the plate's face left of the caption.
    const PixelBox face{button.left + button.Width() / 10, button.top + button.Height() / 3,
                        button.left + button.Width() / 5, button.top + button.Height() / 2};
    const Color normal = TestSupport::MeanColour(Draw(), face);

    Platform::PointerEventData e;
    e.position = e.pressPosition = Velomire::UI::CanvasPlacement::ScreenCentre(success->nextButton->GetObject());
    GetScene().FindSystem<Platform::EventSystem>()->OnPointerDown(e);
    Frames(30);
    const Color pressed = TestSupport::MeanColour(Draw(), face);
    GetScene().FindSystem<Platform::EventSystem>()->OnPointerUp(e);

    EXPECT_GT(normal.g, normal.r + 0.2f) << "the next button is not green";
    EXPECT_LT(TestSupport::RelativeLuminance(pressed), TestSupport::RelativeLuminance(normal) * 0.8f);
    EXPECT_NEAR(TestSupport::Hue(pressed), TestSupport::Hue(normal), 8.0f) << "pressing changed the hue";
    EXPECT_GT(pressed.g, pressed.r + 0.1f) << "the pressed button lost its colour";
}

// The unfolded settings strip hangs down the top-left corner beside the level plate; the two rims
// keep apart on a short and on a tall phone, for short and long level numbers.
TEST_F(HudLookTest, TheOpenSettingsStripKeepsClearOfTheLevelPlate) {
    Boot();
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
        screenWidth = width;
        screenHeight = height;
        for (int level : {1, 100, 9998}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", level " + std::to_string(level));
            GoToLevel(level);
            Platform::PointerEventData e;
            e.position = e.pressPosition = Velomire::UI::CanvasPlacement::ScreenCentre(Object("SettingsButton"));
            GetScene().FindSystem<Platform::EventSystem>()->OnPointerDown(e);
            GetScene().FindSystem<Platform::EventSystem>()->OnPointerUp(e);
            Frames(60);
            const PixelBox strip = WithRim("SettingsStrip");
            const PixelBox plate = WithRim("LevelPlate");
            ASSERT_GT(strip.Height(), TestSupport::DrawnBox(Object("SettingsButton"), height).Height() * 3)
                << "the strip did not unfold";
            const int across = std::max(plate.left - strip.right, strip.left - plate.right);
            const int down = std::max(plate.top - strip.bottom, strip.top - plate.bottom);
            EXPECT_GE(std::max(across, down), 4)
                << "strip " << strip.left << "," << strip.top << "-" << strip.right << "," << strip.bottom << ", plate "
                << plate.left << "," << plate.top << "-" << plate.right << "," << plate.bottom;
            // Folded again for the next level's start.
            GetScene().FindSystem<Platform::EventSystem>()->OnPointerDown(e);
            GetScene().FindSystem<Platform::EventSystem>()->OnPointerUp(e);
            Frames(60);
        }
    }
}

// Each beat of the countdown grows its number over the world while the camera swings from the
// start close-up into the race framing: the number is drawn clear of both riders and wheels at
// every frame it is near its full size. The frame is drawn three times: as it is, without the
// number, and without the number and the two rigs; what changes tells where each is drawn.
TEST_F(HudLookTest, TheCountdownNumbersStayClearOfTheRiders) {
    Boot();
    auto* countdown = GetScene().FindComponent<Velomire::UI::Countdown>(true);
    ASSERT_TRUE(countdown && countdown->countdownText);
    Platform::Text* digits = countdown->countdownText->GetTextComponent();
    ASSERT_NE(digits, nullptr);
    std::vector<Platform::Renderer*> rigs;
    for (Velomire::Character* wheel :
         {Velomire::PlayerManager::GetPlayer(), Velomire::OpponentManager::GetOpponent()}) {
        ASSERT_NE(wheel, nullptr);
        wheel->GetObject().GetComponentsInChildren<Platform::Renderer>(rigs);
    }
    ASSERT_FALSE(rigs.empty());
    // A margin round the number's drawn pixels, in pixels of the 540-wide frame.
    constexpr int kMargin = 4;

    TapToStart();
    std::vector<std::string> beats;
    for (int frame = 0; frame < 60 * 5 && !Velomire::GameManager::IsGameStarted(); ++frame) {
        Frames(1);
        if (!countdown->GetObject().IsActiveInHierarchy() || countdown->countdownText->GetScaleX() < countdown->scale)
            continue;
        const std::string beat = digits->GetText();
        if (beats.empty() || beats.back() != beat) beats.push_back(beat);
        SCOPED_TRACE("\"" + beat + "\" at frame " + std::to_string(frame));
        const Platform::PixelImage whole = Draw();
        const Color colour = digits->GetColor();
        digits->SetColor({colour.r, colour.g, colour.b, 0.0f});
        const Platform::PixelImage noNumber = Draw();
        for (Platform::Renderer* r : rigs) r->SetVisible(false);
        const Platform::PixelImage noRigs = Draw();
        for (Platform::Renderer* r : rigs) r->SetVisible(true);
        digits->SetColor(colour);

        const PixelBox number = TestSupport::ChangedBox(whole, noNumber);
        ASSERT_GT(number.Height(), 40) << "no number drawn";
        const PixelBox around{number.left - kMargin, number.top - kMargin, number.right + kMargin,
                              number.bottom + kMargin};
        ASSERT_GT(TestSupport::ChangedPixels(noNumber, noRigs, {0, 0, kWidth, kHeight}), 2000) << "no rigs drawn";
        const PixelBox rigBox = TestSupport::ChangedBox(noNumber, noRigs);
        EXPECT_EQ(TestSupport::ChangedPixels(noNumber, noRigs, around), 0)
            << "the number (rows " << number.top << "-" << number.bottom << ") reaches the rigs (rows " << rigBox.top
            << "-" << rigBox.bottom << ")";
    }
    EXPECT_EQ(beats, (std::vector<std::string>{"3", "2", "1", "Go!"}));
}

}  // namespace
