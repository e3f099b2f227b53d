#pragma once

#include "platform/haptics/Haptics.h"

namespace Platform {

/// Haptics for headless runs: every pulse is dropped.
class NullHaptics : public Haptics {
public:
    void Play(HapticType) override {}
};

}  // namespace Platform
