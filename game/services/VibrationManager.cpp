/*
 * Answers game events with haptic pulses, provided the stored switch is on. Single requests and
 * race results go straight to VibrateIfEnabled, while continuous requests first pass a throttle
 * that a delayed sequence reopens. The switch is read from the settings store at each request, so
 * a change takes effect at once.
 */
#include "game/services/VibrationManager.h"

#include "framework/events/Events.h"

#include "platform/storage/PlayerSettings.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

// Haptics are off until the player turns them on, because a missing value reads as 0.
bool VibrationManager::IsVibrationEnabled() { return Platform::PlayerSettings::GetInt(VibrationKey, 0) == 1; }

void VibrationManager::ToogleVibration() {
    Platform::PlayerSettings::SetInt(VibrationKey, IsVibrationEnabled() ? 0 : 1);
    // Raised after the store, so this manager's own handler sees the new value: switching on gives
    // a pulse, switching off gives none.
    Events::RequestRigidVibration.Call();
}

void VibrationManager::OnCreate() {
    isContiniousRigidImpactAvailable = true;
    Events::RequestRigidVibration += Callback<>::Bind<&VibrationManager::OnRequestRigidVibration>(this);
    Events::RequestContiniousRigidVibration +=
        Callback<>::Bind<&VibrationManager::OnRequestContiniousRigidVibration>(this);
    Events::GameSucceed += Callback<>::Bind<&VibrationManager::OnGameSucceed>(this);
    Events::GameLosed += Callback<>::Bind<&VibrationManager::OnGameLosed>(this);
}

void VibrationManager::OnDestroy() {
    Events::RequestRigidVibration -= Callback<>::Bind<&VibrationManager::OnRequestRigidVibration>(this);
    Events::RequestContiniousRigidVibration -=
        Callback<>::Bind<&VibrationManager::OnRequestContiniousRigidVibration>(this);
    Events::GameSucceed -= Callback<>::Bind<&VibrationManager::OnGameSucceed>(this);
    Events::GameLosed -= Callback<>::Bind<&VibrationManager::OnGameLosed>(this);
}

void VibrationManager::VibrateIfEnabled(Platform::HapticType hapticType) {
    VibrateIfEnabled([hapticType] { Platform::Haptics::Get().Play(hapticType); });
}

void VibrationManager::VibrateIfEnabled(const std::function<void()>& action) {
    if (IsVibrationEnabled()) action();
}

void VibrationManager::OnRequestRigidVibration() { VibrateIfEnabled(Platform::HapticType::MediumImpact); }

void VibrationManager::OnRequestContiniousRigidVibration() {
    if (!isContiniousRigidImpactAvailable) return;
    // With haptics off the throttle stays open, so the first request after switching on pulses.
    if (!IsVibrationEnabled()) return;
    // Closed before the pulse and reopened when the delay finishes. Requests arriving in between
    // are dropped, not queued.
    isContiniousRigidImpactAvailable = false;
    VibrateIfEnabled(Platform::HapticType::MediumImpact);
    Sequence({Delay(continiousRigidImpactDelay), OnFinish([this] { isContiniousRigidImpactAvailable = true; })});
}

void VibrationManager::OnGameSucceed() { VibrateIfEnabled(Platform::HapticType::Success); }

void VibrationManager::OnGameLosed() { VibrateIfEnabled(Platform::HapticType::Failure); }

// Plays directly without VibrateIfEnabled, so it pulses whatever the switch says.
void VibrationManager::AndroidFix() { Platform::Haptics::Get().Play(Platform::HapticType::MediumImpact); }

}  // namespace Velomire
