#include "platform/web/WebHaptics.h"

#include <emscripten/emscripten.h>

namespace Platform {

namespace {

// clang-format off
EM_JS(int, velomire_can_vibrate, (), {
    return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0;
});

// A browser may refuse to vibrate before the first tap on the page; that is not an error.
EM_JS(void, velomire_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

}  // namespace

bool WebHaptics::Available() { return velomire_can_vibrate() != 0; }

int WebHaptics::MillisecondsFor(HapticType type) {
    // A phone has one motor, so a pulse's length carries its feel: as long as the desktop's rumble.
    switch (type) {
        case HapticType::MediumImpact:
            return 40;
        case HapticType::Success:
            return 120;
        case HapticType::Failure:
            return 250;
    }
    return 0;
}

void WebHaptics::Play(HapticType type) { velomire_vibrate(MillisecondsFor(type)); }

}  // namespace Platform
