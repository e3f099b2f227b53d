#include "platform/storage/PlayerSettings.h"

#include "platform/storage/MemorySettingsStore.h"

namespace Platform {

namespace {

struct PlayerSettingsState {
    MemorySettingsStore fallback;
    SettingsStore* store = nullptr;
};

PlayerSettingsState& State() {
    static PlayerSettingsState state;
    return state;
}

}  // namespace

void PlayerSettings::SetStore(SettingsStore* store) { State().store = store; }

SettingsStore& PlayerSettings::GetStore() {
    PlayerSettingsState& s = State();
    return s.store ? *s.store : s.fallback;
}

void PlayerSettings::Reset() {
    PlayerSettingsState& s = State();
    s.store = nullptr;
    s.fallback.Clear();
}

}  // namespace Platform
