#pragma once

#include "platform/haptics/Haptics.h"

namespace Platform {

/// Haptic pulses through the browser's Vibration API (navigator.vibrate), which phones' browsers
/// offer and desktop ones mostly do not; where it is missing the program keeps the do-nothing
/// service (see Available).
class WebHaptics : public Haptics {
public:
    /// Whether this browser has the Vibration API.
    static bool Available();

    void Play(HapticType type) override;
    /// The vibration for `type` in milliseconds, e.g. 40 for a light tap.
    static int MillisecondsFor(HapticType type);
};

}  // namespace Platform
