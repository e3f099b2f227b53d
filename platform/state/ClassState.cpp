/*
 * Unsets the services the platform layer shares across scenes, then hands over to the engine
 * layer's own reset.
 */
#include "platform/state/ClassState.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/audio/Audio.h"
#include "platform/engine/ClassState.h"
#include "platform/haptics/Haptics.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/ui/TextMeasurer.h"

namespace Platform {

void ResetClassState() {
    PlayerSettings::Reset();
    Haptics::Set(nullptr);
    Audio::Set(nullptr);
    AnalyticsClient::Set(nullptr);
    TextMeasurer::Set(nullptr);
    // Comes last so that the log's counters end at zero even if a reset above logs something.
    ResetEngineClassState();
}

}  // namespace Platform
