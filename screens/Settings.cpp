/*
 * Runs the foldable settings panel by animating its strip, gear and toggles together. Reset shows
 * it and CountdownStarted hides it, and each showing puts all parts straight into the folded pose.
 * Gear clicks then switch between Fold and Unfold according to isFolded, while the toggles flip a
 * setting held by its manager and redraw the icons from there. The sound parts may be null and are
 * skipped then; the other pointers must be set before the panel is shown.
 */
#include "screens/Settings.h"

#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"

#include "framework/events/Events.h"

#include "platform/ui/Image.h"

namespace Velomire::UI {

using Platform::Ease;
using Quarnix::Callback;
using Quarnix::Events;

namespace {

// Half of 0.3 s, so 0.15 s for each step.
constexpr float kStepTime = Settings::FoldTime / 2.0f;

}  // namespace

void Settings::Subscribe() {
    Events::Reset += Callback<>::Bind<&Settings::Show>(this);
    Events::CountdownStarted += Callback<>::Bind<&Settings::Hide>(this);
}

void Settings::Unsubscribe() {
    Events::Reset -= Callback<>::Bind<&Settings::Show>(this);
    Events::CountdownStarted -= Callback<>::Bind<&Settings::Hide>(this);
}

void Settings::OnStartShowing() {
    RefreshIcon();
    isFolded = true;
    visualHolder->SetHeight(visualFoldHeight);
    settingsButton->SetLocalRotationZ(0.0f);
    hapticButton->SetScale(0.0f);
    if (soundButton) soundButton->SetScale(0.0f);
}

void Settings::Fold() {
    isFolded = true;
    // Stops what an earlier click left running, so that two sequences never pull the same height
    // in opposite directions. The other parts do likewise.
    visualHolder->KillSequences(false);
    visualHolder->Sequence({visualHolder->DoHeight(visualFoldHeight, kStepTime).SetEase(Ease::InSine)});
    settingsButton->KillSequences(false);
    settingsButton->Sequence({settingsButton->RotateLocalZ(0.0f, kStepTime).SetEase(Ease::InSine)});
    hapticButton->KillSequences(false);
    hapticButton->Sequence({hapticButton->Scale(0.0f, kStepTime).SetEase(Ease::InBack)});
    if (soundButton) {
        soundButton->KillSequences(false);
        soundButton->Sequence({soundButton->Scale(0.0f, kStepTime).SetEase(Ease::InBack)});
    }
}

void Settings::Unfold() {
    isFolded = false;
    visualHolder->KillSequences(false);
    visualHolder->Sequence({visualHolder->DoHeight(visualUnfoldHeight, kStepTime).SetEase(Ease::InSine)});
    settingsButton->KillSequences(false);
    settingsButton->Sequence({settingsButton->RotateLocalZ(90.0f, kStepTime).SetEase(Ease::InSine)});
    hapticButton->KillSequences(false);
    // Starts again from nothing, even if a fold was interrupted while the toggle was still partly
    // visible.
    hapticButton->SetScale(0.0f);
    // The delay lasts as long as the strip takes to grow, so the toggle pops in from 0.15 s to 0.3
    // s, once there is room for it.
    hapticButton->Sequence(
        {hapticButton->Delay(kStepTime), hapticButton->Scale(1.0f, kStepTime).SetEase(Ease::OutBack)});
    if (soundButton) {
        soundButton->KillSequences(false);
        soundButton->SetScale(0.0f);
        soundButton->Sequence(
            {soundButton->Delay(kStepTime), soundButton->Scale(1.0f, kStepTime).SetEase(Ease::OutBack)});
    }
    Events::RequestRigidVibration.Call();
}

void Settings::OnSettingsClicked() {
    // isFolded changes when an animation begins, not when it ends, so a second click midway turns
    // the movement round.
    if (isFolded) {
        Unfold();
    } else {
        Fold();
    }
    Events::RequestRigidVibration.Call();
}

void Settings::OnHapticClicked() {
    VibrationManager::ToogleVibration();
    RefreshIcon();
}

void Settings::OnSoundClicked() {
    SoundManager::ToggleSound();
    RefreshIcon();
}

void Settings::RefreshIcon() {
    hapticImage->SetSprite(VibrationManager::IsVibrationEnabled() ? hapticEnabled : hapticDisabled);
    if (soundImage) soundImage->SetSprite(SoundManager::IsSoundEnabled() ? soundEnabled : soundDisabled);
}

}  // namespace Velomire::UI
