/*
 * Returns the platform's class-level state to its starting values by asking each owner in turn.
 */
#include "platform/engine/ClassState.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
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
    Application::ResetForTests();
    // ResetForTests keeps the registered hook, so without this line the next Boot would run the
    // old one.
    Application::SetStartupHook({});
    Log::SetSink({});
    Log::ResetCounters();
}

}  // namespace Platform
