/*
 * Appends each pulse to a list and counts by scanning it, so repeated pulses count separately.
 */
#include "platform/haptics/RecordingHaptics.h"

#include <algorithm>

namespace Platform {

void RecordingHaptics::Play(HapticType type) { played.push_back(type); }

int RecordingHaptics::Count(HapticType type) const {
    return static_cast<int>(std::count(played.begin(), played.end(), type));
}

}  // namespace Platform
