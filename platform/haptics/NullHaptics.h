#pragma once

#include "platform/haptics/Haptics.h"

namespace Platform {

/// Plays nothing: headless runs and machines without a rumble device.
class NullHaptics final : public Haptics {
public:
    void Play(HapticType) override {}
};

}  // namespace Platform
