/*
 * Plays the game and measures what the HUD draws: the coin counter, the progress bar, the finger
 * hint, floating texts and the moments at which screens come and go. The tests step the game by
 * frames or seconds and compare positions, scales and texts with the configured values. Moments
 * that pass between steps are caught by handlers on the game's events, which note the state there
 * for the test to judge later. Durations are checked with a tolerance of two frames, since the
 * test sees the game only between frames.
 */
#include "screens/CanvasPlacement.h"
#include "screens/Coins.h"
#include "screens/InfoText.h"
#include "screens/Lose.h"
#include "screens/ProgressBar.h"
#include "screens/Start.h"
#include "screens/SwipeLeftRightFinger.h"

#include "game/economy/CoinsManager.h"
#include "game/race/ProgressManager.h"
#include "game/vehicles/Coin.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/ui/CanvasElement.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/CoinImage.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using Quarnix::Events;
using Quarnix::UI::CanvasElement;
using TestSupport::EventRecorder;
using State = CanvasElement::State;

class HudTest : public ScreenTesting::ScreenTestGame {
protected:
    // The screen must exist and carry a CanvasElement, as neither lookup is checked. Unlike a
    // plain shown-or-not question, the state tells Hiding from Hidden.
    State StateOf(const char* screen) {
        return game.GetScene().Find(screen)->GetComponent<CanvasElement>()->GetState();
    }
};

TEST_F(HudTest, AFreshInstallShowsNoCoinsOnABackgroundWiderThanTheTextAndLevelsOneAndTwoOnTheBar) {
    Launch();
    auto* coins = game.Find<Velomire::UI::Coins>();
    EXPECT_EQ(coins->text->GetText(), "0");
    const float textWidth = Platform::TextLayout::GetPreferredWidth(*coins->text);
    EXPECT_FLOAT_EQ(coins->holderImage->GetComponent<Platform::RectTransform>()->GetSizeDelta().x,
                    textWidth + values->coins.extendSize);

    WaitForStartScreen();
    TouchToStart();
    auto* bar = game.Find<Velomire::UI::ProgressBar>();
    EXPECT_EQ(bar->currentLevelText->GetText(), "1");
    EXPECT_EQ(bar->nextLevelText->GetText(), "2");
}

TEST_F(HudTest, TheBarSlidesInFromAboveOvershootingBeforeItSettlesEveryTimeTheProgressScreenShows) {
    Launch();
    auto* bar = game.Find<Velomire::UI::ProgressBar>();
    // The second round comes after a lost race, so it shows that the slide starts again from
    // SlideFromY instead of finding the bar still at its end position.
    for (int attempt = 0; attempt < 2; ++attempt) {
        WaitForStartScreen();
        TouchToStart();
        EXPECT_FLOAT_EQ(bar->GetAnchoredPositionY(), Velomire::UI::ProgressBar::SlideFromY) << "attempt " << attempt;
        float lowest = bar->GetAnchoredPositionY();
        // The slide must end within these 36 frames. The lowest point is kept on the way, because
        // the overshoot below SlideToY is gone by the time the bar rests.
        for (int frame = 0; frame < 36; ++frame) {
            game.RunFrames(1);
            lowest = std::min(lowest, bar->GetAnchoredPositionY());
        }
        EXPECT_LT(lowest, Velomire::UI::ProgressBar::SlideToY - 1.0f) << "OutBack overshoots, attempt " << attempt;
        EXPECT_FLOAT_EQ(bar->GetAnchoredPositionY(), Velomire::UI::ProgressBar::SlideToY) << "attempt " << attempt;
        WaitForRace();
        FinishRace(false);
        WaitUntilPressable(game.Find<Velomire::UI::Lose>()->nextButton);
        ASSERT_TRUE(game.PressButton("LoseNextButton"));
    }
}

TEST_F(HudTest, TheMarkersTravelFromStartOffsetAtTheStartToStartOffsetPlusWidthAtTheEnd) {
    Launch();
    WaitForStartScreen();
    TouchToStart();
    game.RunFrames(1);
    auto* bar = game.Find<Velomire::UI::ProgressBar>();
    EXPECT_FLOAT_EQ(bar->playerProgressMarker->GetAnchoredPositionX(), values->progress.startOffset);
    EXPECT_FLOAT_EQ(bar->opponentProgressMarker->GetAnchoredPositionX(), values->progress.startOffset);

    WaitForRace();
    game.RunSeconds(3.0f);
    const float midway = bar->playerProgressMarker->GetAnchoredPositionX();
    EXPECT_GT(midway, values->progress.startOffset);
    EXPECT_LT(midway, values->progress.startOffset + values->progress.progressWidth);

    bool crossed = false;
    RaiseWatch watch(Events::PlayerReachedFinish, crossed);
    ASSERT_TRUE(game.RunUntil([&] { return crossed; }, kLongestRace));
    game.RunFrames(1);
    EXPECT_FLOAT_EQ(Velomire::ProgressManager::GetPlayerProgress(), 1.0f);
    EXPECT_FLOAT_EQ(bar->playerProgressMarker->GetAnchoredPositionX(),
                    values->progress.startOffset + values->progress.progressWidth);
    // The opponent may still be on the way, so its marker is checked against its own progress: the
    // offset plus that share of the width, for example half the width at 0.5.
    EXPECT_FLOAT_EQ(bar->opponentProgressMarker->GetAnchoredPositionX(),
                    values->progress.startOffset +
                        values->progress.progressWidth * Velomire::ProgressManager::GetOpponentProgress());
}

TEST_F(HudTest, ChangesWithinAPulseGiveOnePulseAndTheTextAlwaysShowsTheLatestTotal) {
    Launch();
    WaitForStartScreen();
    auto* coins = game.Find<Velomire::UI::Coins>();
    float highest = 1.0f;
    // Only frames stepped here feed highest; the wait for the first pulse to end does not sample
    // the scale, so its peak has to fall within the nine frames before that.
    auto run = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            game.RunFrames(1);
            highest = std::max(highest, coins->holder->GetScaleX());
        }
    };
    const double firstChange = game.GetRealTime();
    // The changes come at 0, 3 and 6 frames and the loop ends at 9 frames, 0.15 s at 60 frames a
    // second, inside the 0.25 s pulse. Were the last change to restart the pulse, it would end
    // near 0.35 s, beyond the two-frame tolerance.
    for (int change = 1; change <= 3; ++change) {
        Velomire::CoinsManager::IncreaseCoins(1);
        EXPECT_EQ(coins->text->GetText(), std::to_string(change));
        run(3);
    }
    ASSERT_TRUE(game.RunUntil([&] { return !coins->holder->IsAnySequenceRunning(); }, 1.0f));
    EXPECT_NEAR(game.GetRealTime() - firstChange, 0.25, 2.0 / 60.0) << "the later changes add no pulse of their own";
    // The peak is 1.2, but sampling once a frame can miss the exact top, hence the lower bound of
    // 1.15; the small margin above is for float rounding.
    EXPECT_GT(highest, 1.15f);
    EXPECT_LE(highest, 1.2f + 1e-4f);
    EXPECT_FLOAT_EQ(coins->holder->GetScaleX(), 1.0f);

    // Cleared so that the first pulse's peak cannot satisfy the check on the second.
    highest = 1.0f;
    Velomire::CoinsManager::IncreaseCoins(1);
    run(30);
    EXPECT_GT(highest, 1.15f) << "a change after the pulse pulses again";
    EXPECT_EQ(coins->text->GetText(), "4");
    EXPECT_FLOAT_EQ(coins->holderImage->GetComponent<Platform::RectTransform>()->GetSizeDelta().x,
                    Platform::TextLayout::GetPreferredWidth(*coins->text) + values->coins.extendSize);
}

/// Notes where the flying icon starts for each coin picked up, right after the counter made it.
class PickUpWatch {
public:
    explicit PickUpWatch(TestSupport::GameHarness& g) : game(g) {
        Events::CoinPickUp += Quarnix::Callback<Quarnix::Core::Base*>::Bind<&PickUpWatch::OnPickUp>(this);
    }
    // The event holds a callback bound to this object, so it must be removed before the object
    // goes.
    ~PickUpWatch() {
        Events::CoinPickUp -= Quarnix::Callback<Quarnix::Core::Base*>::Bind<&PickUpWatch::OnPickUp>(this);
    }

    struct Flight {
        Quarnix::UI::CoinImage* icon = nullptr;
        Platform::Vector2 start;
        Platform::Vector2 expectedStart;
        /// The anchored position that puts the icon on the counter's own coin icon.
        Platform::Vector2 expectedEnd;
    };
    std::vector<Flight> flights;

private:
    // Takes the last active icon as the one made for this coin. With no icon active nothing is
    // recorded, so the number of flights need not match the number of coins.
    void OnPickUp(Quarnix::Core::Base* coin) {
        auto* coins = game.Find<Velomire::UI::Coins>();
        const auto active = Quarnix::Pool::PoolsManager::GetActiveElements<Quarnix::UI::CoinImage>();
        if (active.empty()) return;
        Flight f;
        f.icon = active.back();
        f.start = Velomire::UI::CanvasPlacement::PivotPoint(*f.icon->GetComponent<Platform::RectTransform>());
        // Worked out during the event, while the coin and the camera are still where the pick-up
        // happened: world position to screen point, then screen point to the counter's canvas.
        const Platform::Vector3 screen = coins->GetCanvasManager()->GetRectWorldSpacePositionFromWorldSpacePoint(
            *CanvasElement::GetGameCamera(), coin->GetPosition());
        f.expectedStart = Velomire::UI::CanvasPlacement::ScreenToCanvas(coins->GetObject(), screen);
        f.expectedEnd = Velomire::UI::CanvasPlacement::AnchoredPositionAt(
            *f.icon->GetComponent<Platform::RectTransform>(),
            Velomire::UI::CanvasPlacement::PivotPoint(*coins->coinImage->GetComponent<Platform::RectTransform>()));
        flights.push_back(f);
    }

    TestSupport::GameHarness& game;
};

TEST_F(HudTest, APickedUpCoinFliesAnIconFromWhereItIsSeenToTheCounterAndBackToThePool) {
    PickUpWatch watch(game);
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    ASSERT_TRUE(game.RunUntil([&] { return !watch.flights.empty(); }, kLongestRace)) << "a race picks up coins";
    // A copy, because the race runs on and another pick-up may grow the vector and leave a
    // reference dangling.
    const PickUpWatch::Flight flight = watch.flights.front();
    auto* coins = game.Find<Velomire::UI::Coins>();
    EXPECT_EQ(flight.icon->GetObject().GetParent(), &coins->GetObject());
    EXPECT_NEAR(flight.start.x, flight.expectedStart.x, 0.01f);
    EXPECT_NEAR(flight.start.y, flight.expectedStart.y, 0.01f);

    const double pickedUpAt = game.GetRealTime();
    ASSERT_TRUE(game.RunUntil([&] { return !flight.icon->GetObject().IsActiveSelf(); }, 1.0f));
    EXPECT_NEAR(game.GetRealTime() - pickedUpAt, 0.4, 2.0 / 60.0) << "the icon goes back to the pools after its flight";
    // Read just after the icon was handed back: a returned icon is inactive but still holds the
    // position its flight ended on.
    const Platform::Vector2 end = flight.icon->GetComponent<Platform::RectTransform>()->GetAnchoredPosition();
    EXPECT_NEAR(end.x, flight.expectedEnd.x, 0.01f);
    EXPECT_NEAR(end.y, flight.expectedEnd.y, 0.01f);
}

TEST_F(HudTest, TheCounterTheBarAndTheGameScreenShowAndHideOnTheLevelsEvents) {
    std::vector<std::string> seen;
    EventRecorder events(
        game,
        {{"Reset", &Events::Reset},
         {"CountdownStarted", &Events::CountdownStarted},
         {"GameStarted", &Events::GameStarted},
         {"PlayerReachedFinish", &Events::PlayerReachedFinish},
         {"Result", &Events::GameSucceed},
         {"Result", &Events::GameLosed}},
        [&](const std::string& name) {
            // Any state other than Hidden and Hiding counts as shown, so a screen still on its way
            // in reads the same as one fully in.
            auto shown = [&](const char* screen) {
                const State s = StateOf(screen);
                return s == State::Hidden ? "-" : s == State::Hiding ? "hiding" : "shown";
            };
            seen.push_back(name + ": " + shown("Coins") + " " + shown("Progress") + " " + shown("Game"));
        });
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    // Winning and losing are both recorded as Result, so the test holds whichever way the race
    // ends.
    ASSERT_TRUE(game.RunUntil([&] { return events.Count("Result") == 1; }, kLongestRace));
    // Exact order and number matter: an extra or repeated event fails. The counter and the bar
    // start hiding at the finish line and are gone by the result, when the game screen only begins
    // to hide.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Reset: shown - -",
                        "CountdownStarted: shown shown -",
                        "GameStarted: shown shown shown",
                        "PlayerReachedFinish: hiding hiding shown",
                        "Result: - - hiding",
                    }));
}

TEST_F(HudTest, TheFingerHintStartsOverFromItsLeftEndEveryTimeTheStartScreenShows) {
    std::vector<float> atShow;
    EventRecorder events(game, {{"PreReset", &Events::PreReset}}, [&](const std::string&) {
        atShow.push_back(game.Find<Velomire::UI::SwipeLeftRightFinger>()->GetAnchoredPositionX());
    });
    Launch();
    auto* finger = game.Find<Velomire::UI::SwipeLeftRightFinger>();
    // One finger.time takes the hint to its right end; half as much again must find it clearly
    // between the ends, so it keeps moving and does not rest there.
    game.RunSeconds(values->finger.time);
    EXPECT_NEAR(finger->GetAnchoredPositionX(), values->finger.rightX, 1.0f);
    game.RunSeconds(values->finger.time / 2.0f);
    EXPECT_GT(finger->GetAnchoredPositionX(), values->finger.leftX + 1.0f);
    EXPECT_LT(finger->GetAnchoredPositionX(), values->finger.rightX - 1.0f);
    PlayAttempt(false);
    WaitUntilPressable(game.Find<Velomire::UI::Lose>()->nextButton);
    ASSERT_TRUE(game.PressButton("LoseNextButton"));
    WaitForStartScreen();
    EXPECT_EQ(atShow, (std::vector<float>{values->finger.leftX, values->finger.leftX}));
}

TEST_F(HudTest, AFloatingTextPopsOrRisesThenFadesAndGoesBackToThePools) {
    Launch();
    Platform::SceneObject& gameScreen = *game.GetScene().Find("Game");
    auto start = [&] {
        auto* info = Quarnix::Pool::PoolsManager::RetrieveElement<Velomire::InfoText>();
        info->SetText("+1");
        info->GetObject().SetParent(&gameScreen, false);
        info->SetAnchoredPosition({400.0f, 900.0f});
        return info;
    };

    Velomire::InfoText* popping = start();
    popping->AnimateScaleFade();
    EXPECT_FLOAT_EQ(popping->GetScaleX(), 0.0f);
    // Checkpoints along 1.2 s, with a frame of slack here: full size after 0.3 s, fading but still
    // in use at about 1.12 s, back in the pool by 1.25 s.
    game.RunSeconds(0.3f + 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(popping->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(popping->GetFade(), 1.0f);
    game.RunSeconds(0.7f + 0.1f);
    EXPECT_LT(popping->GetFade(), 1.0f);
    EXPECT_TRUE(popping->GetObject().IsActiveSelf());
    game.RunSeconds(0.1f + 2.0f / 60.0f);
    EXPECT_FALSE(popping->GetObject().IsActiveSelf()) << "back in the pools 1.2 s after the start";

    Velomire::InfoText* rising = start();
    // This animation lasts 0.8 s: at 0.7 s the text is still opaque and has risen more than 100,
    // and by about 0.83 s it has been returned.
    rising->AnimateTranslateFade();
    game.RunSeconds(0.7f);
    EXPECT_TRUE(rising->GetObject().IsActiveSelf());
    EXPECT_FLOAT_EQ(rising->GetFade(), 1.0f);
    EXPECT_GT(rising->GetAnchoredPositionY(), 900.0f + 100.0f);
    game.RunSeconds(0.1f + 2.0f / 60.0f);
    EXPECT_FALSE(rising->GetObject().IsActiveSelf()) << "back in the pools 0.8 s after the start";
    EXPECT_FLOAT_EQ(rising->GetAnchoredPositionY(), 900.0f + Velomire::InfoText::TranslateOffset.y);
    EXPECT_FLOAT_EQ(rising->GetAnchoredPositionX(), 400.0f);
}

}  // namespace
