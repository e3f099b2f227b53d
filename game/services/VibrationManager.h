#pragma once

#include "framework/core/Base.h"

#include "platform/haptics/Haptics.h"

#include <functional>
#include <string_view>

namespace Velomire {

/// Turns game events into short haptic pulses and owns the persisted haptics switch. Other
/// code never plays pulses itself: it raises RequestRigidVibration or
/// RequestContiniousRigidVibration, and this component decides whether and how to pulse.
/// The switch lives only in the settings store under "vibro" (1 = on; anything else, or no
/// value, = off, so haptics are off on first launch) and is read at every request.
class VibrationManager : public Quarnix::Core::Base {
public:
    /// Key of the switch in the settings store.
    static constexpr std::string_view VibrationKey = "vibro";

    /// Minimum spacing of the throttled pulses, seconds. Usually 0.15.
    float continiousRigidImpactDelay = 0.15f;
    /// Whether the next throttled pulse may play; closed for continiousRigidImpactDelay after each.
    bool isContiniousRigidImpactAvailable = true;

    /// Whether haptics are on: the stored "vibro" value (0 when absent) is 1.
    static bool IsVibrationEnabled();
    /// Stores 1 when haptics are off, 0 when on, then raises RequestRigidVibration, so switching
    /// on confirms itself with a pulse and switching off gives none.
    static void ToogleVibration();

protected:
    /// Opens the throttle and subscribes to RequestRigidVibration, RequestContiniousRigidVibration,
    /// GameSucceed and GameLosed, in that order.
    void OnCreate() override;
    /// Unsubscribes the four handlers.
    void OnDestroy() override;

private:
    void VibrateIfEnabled(Platform::HapticType hapticType);
    void VibrateIfEnabled(const std::function<void()>& action);

    /// A medium-impact pulse, if haptics are on.
    void OnRequestRigidVibration();
    /// A medium-impact pulse, if the throttle is open and haptics are on; then the throttle closes
    /// for continiousRigidImpactDelay seconds. Requests meanwhile are dropped, not queued.
    void OnRequestContiniousRigidVibration();
    /// A success pulse, if haptics are on.
    void OnGameSucceed();
    /// A failure pulse, if haptics are on.
    void OnGameLosed();
    /// One plain pulse, whatever the switch says. Nothing calls it.
    void AndroidFix();
};

}  // namespace Velomire
