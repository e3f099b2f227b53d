#include "platform/haptics/Haptics.h"

#include "platform/haptics/NullHaptics.h"

namespace Platform {

namespace {

struct HapticsState {
    NullHaptics fallback;
    Haptics* current = nullptr;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

}  // namespace

Haptics& Haptics::Get() {
    HapticsState& s = State();
    return s.current ? *s.current : s.fallback;
}

void Haptics::Set(Haptics* haptics) { State().current = haptics; }

}  // namespace Platform
