#pragma once

#include "platform/haptics/Haptics.h"

#include <vector>

namespace Platform {

/// Haptics for tests: remembers every pulse asked for, in order.
class RecordingHaptics : public Haptics {
public:
    void Play(HapticType type) override;

    /// Every pulse played since construction or the last Clear, oldest first.
    const std::vector<HapticType>& GetPlayed() const { return played; }
    /// How many pulses of `type` were played.
    int Count(HapticType type) const;
    void Clear() { played.clear(); }

private:
    std::vector<HapticType> played;
};

}  // namespace Platform
