#pragma once

#include "screens/ScreenSettings.h"

#include "game/flow/GameManager.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace ScreenTesting {

/// The real game, launched, with the values the screens were built from. Helpers walk one level
/// attempt the way a player does.
class ScreenTestGame : public ::testing::Test {
protected:
    /// The middle of the screen: nothing but the touchpad lies there on the start screen or in a race.
    static constexpr float kCentreX = 540.0f;
    static constexpr float kCentreY = 960.0f;
    /// Longest a race of the game's own levels may take here, seconds.
    static constexpr float kLongestRace = 120.0f;

    void Launch() {
        ASSERT_TRUE(game.Launch()) << game.GetStartError();
        values = Velomire::UI::ScreenSettings::Find(game.GetScene().GetResources());
        ASSERT_NE(values, nullptr);
    }

    /// Runs until the curtain has lifted and the start screen waits for a touch.
    void WaitForStartScreen() {
        ASSERT_TRUE(game.RunUntil([this] { return !game.IsShown("Splash") && game.IsShown("Start"); }, 5.0f));
    }
    /// The first touch of a level, in the middle of the screen.
    void TouchToStart() { game.Tap(kCentreX, kCentreY); }
    /// Runs until the countdown has started the race.
    void WaitForRace() {
        ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
    }
    /// Lets the race run to its end and settle, as `won` says: the finish zone awards the tile's
    /// coins and asks for its result as always, and the request is turned into the wanted one just
    /// before the game flow hears it. Which way a real race ends is the finish zone's business; here
    /// the screens' answer to each result is what counts.
    void FinishRace(bool won) {
        ResultOverride override(won);
        ASSERT_TRUE(
            game.RunUntil([] { return Velomire::GameManager::IsGameSucceed() || Velomire::GameManager::IsGameLosed(); },
                          kLongestRace));
        ASSERT_EQ(Velomire::GameManager::IsGameSucceed(), won);
    }
    /// Start screen, touch, countdown and race up to the result.
    void PlayAttempt(bool won) {
        WaitForStartScreen();
        TouchToStart();
        WaitForRace();
        FinishRace(won);
    }
    /// Runs until the named button takes presses.
    void WaitUntilPressable(Quarnix::UI::BaseButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(game.RunUntil([button] { return button->IsInteractable(); }, 5.0f));
    }

    /// Sets a flag when an event is raised, while alive.
    class RaiseWatch {
    public:
        RaiseWatch(Quarnix::Event<>& e, bool& f) : event(e), flag(f) {
            event += Quarnix::Callback<>::Bind<&RaiseWatch::OnRaised>(this);
        }
        ~RaiseWatch() { event -= Quarnix::Callback<>::Bind<&RaiseWatch::OnRaised>(this); }

    private:
        void OnRaised() { flag = true; }
        Quarnix::Event<>& event;
        bool& flag;
    };

    /// While alive, answers the settlement's request for the other result with the wanted one. Made
    /// after launch, it hears each request before the game flow does.
    class ResultOverride {
    public:
        explicit ResultOverride(bool w) : won(w) {
            Quarnix::Events::RequestGameSuccess += Quarnix::Callback<>::Bind<&ResultOverride::OnSuccess>(this);
            Quarnix::Events::RequestGameLose += Quarnix::Callback<>::Bind<&ResultOverride::OnLose>(this);
        }
        ~ResultOverride() {
            Quarnix::Events::RequestGameSuccess -= Quarnix::Callback<>::Bind<&ResultOverride::OnSuccess>(this);
            Quarnix::Events::RequestGameLose -= Quarnix::Callback<>::Bind<&ResultOverride::OnLose>(this);
        }

    private:
        void OnSuccess() {
            if (!won) Quarnix::Events::RequestGameLose.Call();
        }
        void OnLose() {
            if (won) Quarnix::Events::RequestGameSuccess.Call();
        }
        bool won;
    };

    TestSupport::GameHarness game;
    const Velomire::UI::ScreenSettings* values = nullptr;
};

}  // namespace ScreenTesting
