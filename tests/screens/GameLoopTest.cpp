/*
 * Plays the game frame by frame in a test harness and checks the loop a player goes round:
 * curtain, start screen, countdown, race, result screen, and the curtain again before the next
 * level. Tests launch the game, use the fixture's helpers to reach a screen, send touches or
 * button presses, and read back labels, shown screens and opacity. EventRecorder writes down the
 * order of the global events and can run a hook as one is raised, to catch state that may change
 * again soon after. Expected times are summed from the tuning values and allow three frames of
 * slack.
 */
#include "screens/Countdown.h"
#include "screens/Lose.h"
#include "screens/Splash.h"
#include "screens/Success.h"

#include "game/economy/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/services/VibrationManager.h"

#include "framework/events/Events.h"
#include "framework/ui/BaseText.h"
#include "framework/ui/ButtonColor.h"

#include "platform/haptics/Haptics.h"
#include "platform/ui/Text.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Quarnix::Events;
using TestSupport::EventRecorder;
using Velomire::GameManager;

class GameLoopTest : public ScreenTesting::ScreenTestGame {
protected:
    // Opacity of the curtain: 0 lets the screen through, 1 hides it. The splash is dereferenced at
    // once, so it must already be in the scene.
    float CurtainAlpha() { return game.Find<Velomire::UI::Splash>()->background->GetFade(); }
};

TEST_F(GameLoopTest, AtLaunchTheSplashCoversAndResetsInTheSameFrameThenLiftsOffTheStartScreen) {
    struct AtPreReset {
        // The starting values fail both later checks, so a hook that never ran cannot pass as an
        // opaque curtain.
        bool splashActive = false;
        float alpha = -1.0f;
    } atPreReset;
    EventRecorder events(game,
                         {{"SceneLoaded", &Events::SceneLoaded},
                          {"RequestResetBySplash", &Events::RequestResetBySplash},
                          {"PreReset", &Events::PreReset},
                          {"Reset", &Events::Reset},
                          {"PostReset", &Events::PostReset}},
                         [&](const std::string& name) {
                             if (name != "PreReset") return;
                             auto* splash = game.Find<Velomire::UI::Splash>();
                             atPreReset = {splash->GetObject().IsActiveSelf(), splash->background->GetFade()};
                         });
    Launch();

    // Heard after the game's own listeners, so each raise is written down once the raises it
    // caused are: the reset ran inside the curtain's request, inside the scene-loaded announcement.
    EXPECT_EQ(events.Names(),
              (std::vector<std::string>{"PreReset", "Reset", "PostReset", "RequestResetBySplash", "SceneLoaded"}));
    // The whole chain has to finish in frame 0, before a player could see an unbuilt level.
    for (const auto& raise : events.GetRaises()) EXPECT_EQ(raise.frame, 0) << raise.name;
    EXPECT_TRUE(atPreReset.splashActive);
    EXPECT_FLOAT_EQ(atPreReset.alpha, 1.0f) << "the track is built under an opaque curtain";
    EXPECT_EQ(game.GetShownScreens(), (std::vector<std::string>{"Coins", "Start", "Settings", "Splash"}));
    EXPECT_EQ(game.GetLabel("LevelText"), "LEVEL 1");

    game.RunSeconds(values->splash.fadeOutTime / 2.0f);
    // Halfway through the fade; the wide bounds leave room for easing and only rule out a curtain
    // that has jumped to either end.
    EXPECT_GT(CurtainAlpha(), 0.05f);
    EXPECT_LT(CurtainAlpha(), 0.95f);
    WaitForStartScreen();
    EXPECT_NEAR(game.GetRealTime(), values->splash.fadeOutTime + values->splash.timing.hideTime, 3.0 / 60.0);
    EXPECT_EQ(game.GetShownScreens(), (std::vector<std::string>{"Coins", "Start", "Settings"}));
    EXPECT_EQ(events.Count("PreReset"), 1) << "one reset at launch";
    EXPECT_TRUE(game.GetErrors().empty()) << game.GetErrors().front();
}

TEST_F(GameLoopTest, TheFirstTouchCountsThreeTwoOneGoAndStartsTheRaceOnceAtThePeakOfGo) {
    Launch();
    WaitForStartScreen();
    auto* countdown = game.Find<Velomire::UI::Countdown>();
    struct Beat {
        std::string name;
        std::string text;
        float scale;
    };
    std::vector<Beat> beats;
    EventRecorder events(game,
                         {{"CountdownStarted", &Events::CountdownStarted},
                          {"Tick", &Events::RequestContiniousRigidVibration},
                          {"RequestGameStart", &Events::RequestGameStart},
                          {"GameStarted", &Events::GameStarted}},
                         [&](const std::string& name) {
                             Platform::Text* label = countdown->countdownText->GetTextComponent();
                             beats.push_back({name, label->GetText(), countdown->countdownText->GetScaleX()});
                         });
    const double touchedAt = game.GetRealTime();
    TouchToStart();
    ASSERT_EQ(events.Count("CountdownStarted"), 1);

    // Every text the label shows while it can be seen, in order.
    std::vector<std::string> seen;
    bool invisibleThree = true;
    // One frame at a time so that no text is missed; the 6 s bound ends the loop if the race never
    // starts.
    while (!GameManager::IsGameStarted() && game.GetRealTime() - touchedAt < 6.0) {
        game.RunFrames(1);
        const float scale = countdown->countdownText->GetScaleX();
        const std::string text = countdown->countdownText->GetTextComponent()->GetText();
        // Stops one frame short of showTime, because the label may begin to grow in the frame that
        // reaches it.
        if (game.GetRealTime() - touchedAt < values->countdown.timing.showTime - 1.0 / 60.0) {
            invisibleThree = invisibleThree && text == "3" && scale == 0.0f;
        }
        // Skips a label too small to see and notes a text only when it changes: frames of 3, 3, 2
        // give 3, 2.
        if (scale > 0.01f && (seen.empty() || seen.back() != text)) seen.push_back(text);
    }
    EXPECT_TRUE(invisibleThree) << "the label waits at \"3\", scale 0, through the screen's showTime";
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "Go!"}));

    const auto& c = values->countdown;
    // The three digits each grow and shrink, while "Go!" has only grown when the race starts: four
    // increases and three decreases.
    const double expected = c.timing.showTime + 4 * c.increaseTime + 3 * c.decreaseTime;
    EXPECT_NEAR(game.GetRealTime() - touchedAt, expected, 3.0 / 60.0);
    EXPECT_GT(expected, 2.5) << "a countdown of about three seconds";
    EXPECT_LT(expected, 3.5);

    ASSERT_EQ(events.Count("Tick"), 4);
    EXPECT_EQ(events.Count("RequestGameStart"), 1);
    EXPECT_EQ(events.Count("GameStarted"), 1);
    std::vector<std::string> order;
    for (const Beat& b : beats) order.push_back(b.name);
    EXPECT_EQ(order, (std::vector<std::string>{"CountdownStarted", "Tick", "Tick", "Tick", "Tick", "RequestGameStart",
                                               "GameStarted"}));
    const Beat& start = beats[5];
    EXPECT_EQ(start.text, "Go!");
    EXPECT_NEAR(start.scale, c.scale, 1e-4) << "the race is asked for at the peak of \"Go!\", before it shrinks";

    EXPECT_TRUE(game.IsShown("Game"));
    EXPECT_TRUE(game.IsShown("Progress"));
    EXPECT_FALSE(game.IsShown("Start"));
    EXPECT_FALSE(game.IsShown("Settings"));
    // "Go!" still has to shrink and the screen to hide, with two frames to spare. The request is
    // then counted again, since the end of the shrink must not ask for a second start.
    game.RunSeconds(c.decreaseTime + c.timing.hideTime + 2.0f / 60.0f);
    EXPECT_FALSE(game.IsShown("Countdown"));
    EXPECT_EQ(events.Count("RequestGameStart"), 1);
}

TEST_F(GameLoopTest, TheInterfaceRunsOnRealTimeSoAFrozenGameStillLiftsTheCurtainAndCountsDown) {
    Launch();
    // Stops game time but not real time, which the curtain and the countdown are measured against
    // below.
    game.GetScene().GetTime().timeScale = 0.0f;
    WaitForStartScreen();
    const double touchedAt = game.GetRealTime();
    TouchToStart();
    WaitForRace();
    const auto& c = values->countdown;
    EXPECT_NEAR(game.GetRealTime() - touchedAt, c.timing.showTime + 4 * c.increaseTime + 3 * c.decreaseTime,
                3.0 / 60.0);
    // Compared exactly: at scale 0 nothing is added, so there is no rounding to allow for.
    EXPECT_EQ(game.GetScene().GetTime().time, 0.0) << "no game time passed";
}

TEST_F(GameLoopTest, PressesOnTheCurtainOrTheSettingsPanelDoNotStartTheCountdown) {
    Launch();
    game.Tap(kCentreX, kCentreY);
    EXPECT_FALSE(GameManager::IsCountdownStarted()) << "the opaque curtain takes the press";
    WaitForStartScreen();
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    EXPECT_FALSE(GameManager::IsCountdownStarted()) << "the gear takes its own press";
    // Shows that a touch does start the countdown from here, so the two checks above did not pass
    // merely for want of a working touch.
    TouchToStart();
    EXPECT_TRUE(GameManager::IsCountdownStarted());
}

TEST_F(GameLoopTest, AWinShowsSuccessWithTheCoinsAndItsNextButtonBringsTheNextLevelBehindTheCurtain) {
    Launch();
    PlayAttempt(true);
    auto* success = game.Find<Velomire::UI::Success>();
    EXPECT_TRUE(game.IsShown("Success"));
    EXPECT_FALSE(game.IsShown("Lose"));
    const double shownAt = game.GetRealTime();

    // Too early: the button is still on its way in and takes no press.
    game.RunSeconds(values->success.timing.showTime + 0.9f);
    EXPECT_FALSE(success->nextButton->IsInteractable());
    EventRecorder early(game, {{"RequestReset", &Events::RequestReset}});
    // A true result does not mean that the button acted: here it is true although no reset is
    // requested.
    ASSERT_TRUE(game.PressButton("SuccessNextButton"));
    EXPECT_EQ(early.Count("RequestReset"), 0);

    WaitUntilPressable(success->nextButton);
    EXPECT_NEAR(game.GetRealTime() - shownAt, values->success.timing.showTime + 1.1, 3.0 / 60.0);
    EXPECT_EQ(game.GetLabel("SuccessCoinCount"), "x" + std::to_string(Velomire::CoinsManager::GetCoinsCountOnLevel()));

    float alphaAtReset = -1.0f;
    EventRecorder events(game,
                         {{"ResetAvailable", &Events::ResetAvailable},
                          {"RequestReset", &Events::RequestReset},
                          {"RequestSplash", &Events::RequestSplash},
                          {"RequestResetBySplash", &Events::RequestResetBySplash},
                          {"PreReset", &Events::PreReset}},
                         [&](const std::string& name) {
                             if (name == "PreReset") alphaAtReset = CurtainAlpha();
                         });
    const double pressedAt = game.GetRealTime();
    ASSERT_TRUE(game.PressButton("SuccessNextButton"));
    // The level reset is not in the list yet: the press only starts the curtain, and PreReset
    // comes when it has closed.
    EXPECT_EQ(events.Names(), (std::vector<std::string>{"ResetAvailable", "RequestReset", "RequestSplash"}));
    EXPECT_TRUE(game.IsShown("Splash"));

    ASSERT_TRUE(game.RunUntil([&] { return events.Count("PreReset") == 1; }, 2.0f));
    EXPECT_NEAR(game.GetRealTime() - pressedAt, values->splash.fadeInTime, 3.0 / 60.0);
    EXPECT_FLOAT_EQ(alphaAtReset, 1.0f) << "the level is rebuilt only once the curtain is opaque";
    // Already the next level while the curtain is still opaque, so the change of label is not
    // seen.
    EXPECT_EQ(game.GetLabel("LevelText"), "LEVEL 2");

    WaitForStartScreen();
    EXPECT_FALSE(game.IsShown("Success"));
    EXPECT_EQ(game.GetShownScreens(), (std::vector<std::string>{"Coins", "Start", "Settings"}));
    EXPECT_EQ(game.GetLabel("LevelText"), "LEVEL 2");
}

TEST_F(GameLoopTest, ALossShowsLoseAndItsNextButtonBringsTheSameLevelAgain) {
    Launch();
    PlayAttempt(false);
    EXPECT_TRUE(game.IsShown("Lose"));
    EXPECT_FALSE(game.IsShown("Success"));
    auto* lose = game.Find<Velomire::UI::Lose>();
    WaitUntilPressable(lose->nextButton);
    EXPECT_EQ(game.GetLabel("LoseNextButton"), "RETRY");
    ASSERT_TRUE(game.PressButton("LoseNextButton"));
    WaitForStartScreen();
    EXPECT_FALSE(game.IsShown("Lose"));
    // Level 1 again: in contrast to a win, a loss must not advance the level.
    EXPECT_EQ(game.GetLabel("LevelText"), "LEVEL 1");
}

TEST_F(GameLoopTest, ASecondPressOnNextLandsOnTheIncomingCurtainSoTheLevelResetsAndAdvancesOnce) {
    Launch();
    PlayAttempt(true);
    auto* success = game.Find<Velomire::UI::Success>();
    WaitUntilPressable(success->nextButton);
    EventRecorder events(game, {{"RequestResetBySplash", &Events::RequestResetBySplash}});
    ASSERT_TRUE(game.PressButton("SuccessNextButton"));
    // Long enough for the curtain to be on its way in, so that it lies over the button and takes
    // the second press.
    game.RunSeconds(0.1f);
    ASSERT_TRUE(game.PressButton("SuccessNextButton"));
    WaitForStartScreen();
    // Had the second press got through, it would have asked for another curtain, and the next test
    // shows that each request brings its own reset.
    EXPECT_EQ(events.Count("RequestResetBySplash"), 1);
    EXPECT_EQ(game.GetLabel("LevelText"), "LEVEL 2");
}

TEST_F(GameLoopTest, ASplashRequestedWhileOneRunsStartsOverTransparentAndResetsOnceMore) {
    Launch();
    WaitForStartScreen();
    EventRecorder events(game, {{"RequestResetBySplash", &Events::RequestResetBySplash}});
    Events::RequestSplash.Call();
    game.RunSeconds(values->splash.fadeInTime / 2.0f);
    // Read before the second request, which puts the opacity back to 0 at once, with no frame in
    // between.
    const float halfWay = CurtainAlpha();
    Events::RequestSplash.Call();
    EXPECT_GT(halfWay, 0.05f);
    EXPECT_FLOAT_EQ(CurtainAlpha(), 0.0f);
    WaitForStartScreen();
    // The recorder was made after the launch reset, so both counted resets belong to the two
    // requests above: starting over does not cancel the first one.
    EXPECT_EQ(events.Count("RequestResetBySplash"), 2) << "each curtain sequence resets the level once";
}

TEST_F(GameLoopTest, ARaceLeftToItselfEndsOnExactlyOneResultScreen) {
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    // Nobody steers, so either outcome is accepted; the checks below follow whichever came.
    ASSERT_TRUE(game.RunUntil([] { return GameManager::IsGameSucceed() || GameManager::IsGameLosed(); }, kLongestRace));
    const bool won = GameManager::IsGameSucceed();
    EXPECT_EQ(game.IsShown("Success"), won);
    EXPECT_EQ(game.IsShown("Lose"), !won);
    EXPECT_FALSE(game.IsShown("Coins"));
    EXPECT_FALSE(game.IsShown("Progress"));
    game.RunSeconds(values->success.timing.showTime + 0.1f);
    EXPECT_FALSE(game.IsShown("Game"));
    const std::string line = won ? "SuccessCoinCount" : "LoseCoinCount";
    EXPECT_EQ(game.GetLabel(line), "x" + std::to_string(Velomire::CoinsManager::GetCoinsCountOnLevel()));
}

TEST_F(GameLoopTest, WithHapticsOnTheFourCountdownTicksEachPulse) {
    // Stored before Launch so that the game comes up with vibration already on.
    game.GetSettings().SetInt(std::string(Velomire::VibrationManager::VibrationKey), 1);
    Launch();
    ASSERT_NE(game.Find<Velomire::VibrationManager>(), nullptr);
    WaitForStartScreen();
    // Drops pulses from before the touch, so that the 4 counted below belong to the countdown, one
    // for each tick.
    game.GetHaptics().Clear();
    TouchToStart();
    WaitForRace();
    EXPECT_EQ(game.GetHaptics().Count(Platform::HapticType::MediumImpact), 4);
}

}  // namespace
