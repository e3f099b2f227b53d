#pragma once

#include "platform/haptics/Haptics.h"

#include <vector>

namespace Platform {

/// Remembers every pulse asked for, in order, for tests.
class RecordingHaptics final : public Haptics {
public:
    void Play(HapticType type) override { played.push_back(type); }
    const std::vector<HapticType>& GetPlayed() const { return played; }
    void Clear() { played.clear(); }

private:
    std::vector<HapticType> played;
};

}  // namespace Platform
