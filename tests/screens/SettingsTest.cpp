/*
 * Presses the settings panel's buttons in the launched game and checks three things together: the
 * panel's look, the stored switches and the haptic pulses. The gear unfolds a strip, and the
 * haptic and sound toggles scale in after it, so the tests let the panel open before they press a
 * toggle. Stored values are read back through the harness, not from the panel, so an icon that
 * changes without its setting is caught.
 */
#include "screens/Settings.h"

#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

#include "framework/core/Base.h"
#include "framework/events/Events.h"

#include "platform/haptics/Haptics.h"
#include "platform/ui/Image.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Quarnix::Events;
using TestSupport::EventRecorder;
using Velomire::VibrationManager;

class SettingsTest : public ScreenTesting::ScreenTestGame {
protected:
    // Looked up again on each call, so no pointer is held across resets; it needs a launched game.
    Velomire::UI::Settings* Panel() { return game.Find<Velomire::UI::Settings>(); }
    float StripHeight() { return Panel()->visualHolder->GetHeight(); }
    float ToggleScale() { return Panel()->hapticButton->GetScaleX(); }
    float GearAngle() { return Panel()->settingsButton->GetLocalRotationZ(); }
    std::string Icon() { return Panel()->hapticImage->GetSprite(); }
    // A missing entry reads as 0, the same as switched off.
    int Vibro() { return game.GetSettings().GetInt(std::string(VibrationManager::VibrationKey), 0); }
    // The flag flips at the press while the visuals take time to follow, so both are checked, and
    // callers must first let the animation finish.
    void ExpectFolded() {
        EXPECT_TRUE(Panel()->isFolded);
        EXPECT_FLOAT_EQ(StripHeight(), values->settings.visualFoldHeight);
        EXPECT_NEAR(GearAngle(), 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(ToggleScale(), 0.0f);
    }
};

TEST_F(SettingsTest, AFreshInstallShowsThePanelFoldedWithHapticsOff) {
    Launch();
    EXPECT_TRUE(game.IsShown("Settings"));
    ExpectFolded();
    EXPECT_EQ(Icon(), Panel()->hapticDisabled);
    EXPECT_FALSE(VibrationManager::IsVibrationEnabled());
}

TEST_F(SettingsTest, UnfoldingGrowsTheStripAndTurnsTheGearAtOnceAndPopsTheToggleOnlyOnceTheStripIsOpen) {
    Launch();
    WaitForStartScreen();
    // Created after the start screen is up, so requests made during launch stay out of the count.
    EventRecorder pulses(game, {{"RequestRigidVibration", &Events::RequestRigidVibration}});
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    EXPECT_FALSE(Panel()->isFolded);
    EXPECT_EQ(pulses.Count("RequestRigidVibration"), 2) << "the unfold's request, then the click's own";

    game.RunSeconds(0.1f);
    EXPECT_GT(StripHeight(), values->settings.visualFoldHeight);
    EXPECT_FLOAT_EQ(ToggleScale(), 0.0f) << "the toggle waits for the strip";
    // 0.17 s after the press the strip and the gear must have arrived, not merely be close.
    game.RunSeconds(0.07f);
    EXPECT_FLOAT_EQ(StripHeight(), values->settings.visualUnfoldHeight);
    EXPECT_NEAR(GearAngle(), 90.0f, 1e-3f);
    // At 0.37 s the toggle has had its own time to grow after the strip opened.
    game.RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(ToggleScale(), 1.0f);
}

TEST_F(SettingsTest, TwoQuickGearClicksEndFoldedWithThreeRequests) {
    Launch();
    WaitForStartScreen();
    EventRecorder pulses(game, {{"RequestRigidVibration", &Events::RequestRigidVibration}});
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    // The second click lands in mid-unfold: the toggle is still waiting for the strip at twice
    // this time. The fold has to take over from a half-open strip.
    game.RunSeconds(0.05f);
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    game.RunSeconds(Velomire::UI::Settings::FoldTime + 0.1f);
    ExpectFolded();
    // Unfolding accounts for two requests, its own and the click's, so folding adds just one.
    EXPECT_EQ(pulses.Count("RequestRigidVibration"), 3);
}

TEST_F(SettingsTest, TheToggleFlipsTheStoredSwitchAndItsIconRightAwayAndPulsesWhenSwitchedOn) {
    Launch();
    WaitForStartScreen();
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    game.RunSeconds(Velomire::UI::Settings::FoldTime + 0.1f);
    // Starts the pulse count from zero, after the gear press.
    game.GetHaptics().Clear();

    ASSERT_TRUE(game.PressButton("HapticButton"));
    EXPECT_EQ(Vibro(), 1);
    EXPECT_EQ(Icon(), Panel()->hapticEnabled);
    EXPECT_EQ(game.GetHaptics().Count(Platform::HapticType::MediumImpact), 1) << "switching on confirms itself";

    ASSERT_TRUE(game.PressButton("HapticButton"));
    EXPECT_EQ(Vibro(), 0);
    EXPECT_EQ(Icon(), Panel()->hapticDisabled);
    // The count runs on from the Clear above, so staying at 1 means the second press added no
    // pulse.
    EXPECT_EQ(game.GetHaptics().Count(Platform::HapticType::MediumImpact), 1) << "switching off is silent";
}

TEST_F(SettingsTest, AFoldedToggleTakesNoPress) {
    Launch();
    WaitForStartScreen();
    // PressButton succeeds even though the folded toggle ignores the press, so the stored value is
    // the real check.
    ASSERT_TRUE(game.PressButton("HapticButton"));
    EXPECT_EQ(Vibro(), 0);
}

TEST_F(SettingsTest, ThePanelHidesForTheRaceAndShowsFoldedWithTheStoredSwitchAtTheNextReset) {
    Launch();
    WaitForStartScreen();
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    game.RunSeconds(Velomire::UI::Settings::FoldTime + 0.1f);
    ASSERT_TRUE(game.PressButton("HapticButton"));
    TouchToStart();
    // Two extra frames at 60 per second let the hide finish, whatever way hideTime falls between
    // frames.
    game.RunSeconds(values->settings.timing.hideTime + 2.0f / 60.0f);
    EXPECT_FALSE(game.IsShown("Settings"));
    WaitForRace();
    // A loss is forced because the button pressed next belongs to the lose screen.
    FinishRace(false);
    EXPECT_FALSE(game.IsShown("Settings"));
    WaitUntilPressable(game.GetScene().Find("LoseNextButton")->GetComponent<Quarnix::UI::ButtonColor>());
    ASSERT_TRUE(game.PressButton("LoseNextButton"));
    WaitForStartScreen();
    EXPECT_TRUE(game.IsShown("Settings"));
    // The panel was left unfolded when the race began, so being folded here can't be a leftover of
    // the earlier state.
    ExpectFolded();
    EXPECT_EQ(Icon(), Panel()->hapticEnabled) << "the icon matches the stored switch at every show";
}

TEST_F(SettingsTest, TheSoundSwitchPopsInWithTheHapticsOneAndFlipsTheStoredSoundAndItsIcon) {
    Launch();
    WaitForStartScreen();
    EXPECT_EQ(Panel()->soundImage->GetSprite(), Panel()->soundEnabled) << "a fresh install has sound";
    EXPECT_FLOAT_EQ(Panel()->soundButton->GetScaleX(), 0.0f);
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    game.RunSeconds(Velomire::UI::Settings::FoldTime + 0.1f);
    EXPECT_FLOAT_EQ(Panel()->soundButton->GetScaleX(), 1.0f);

    const std::string key(Velomire::SoundManager::SoundKey);
    ASSERT_TRUE(game.PressButton("SoundButton"));
    // The default of -1 tells a stored 0 from an entry that was never written.
    EXPECT_EQ(game.GetSettings().GetInt(key, -1), 0);
    EXPECT_EQ(Panel()->soundImage->GetSprite(), Panel()->soundDisabled);
    EXPECT_EQ(Vibro(), 0) << "the sound switch touched the haptics";
    game.RunFrames(1);
    ASSERT_TRUE(game.PressButton("SoundButton"));
    EXPECT_EQ(game.GetSettings().GetInt(key, -1), 1);
    EXPECT_EQ(Panel()->soundImage->GetSprite(), Panel()->soundEnabled);

    // Folding has to take the sound switch away again, not just keep it hidden before the first
    // unfold.
    ASSERT_TRUE(game.PressButton("SettingsButton"));
    game.RunSeconds(Velomire::UI::Settings::FoldTime + 0.1f);
    EXPECT_FLOAT_EQ(Panel()->soundButton->GetScaleX(), 0.0f) << "the sound switch stays out of a folded panel";
}

}  // namespace
