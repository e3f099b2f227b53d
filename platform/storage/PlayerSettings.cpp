/*
 * Routes settings calls to whichever store is installed, through one locator that falls back to
 * its own in-memory store.
 */
#include "platform/storage/PlayerSettings.h"

#include "platform/engine/ServiceLocator.h"
#include "platform/storage/MemorySettingsStore.h"

namespace Platform {

namespace {

// Built on the first call, so static initialisers elsewhere can already use it.
ServiceLocator<SettingsStore, MemorySettingsStore>& Locator() {
    static ServiceLocator<SettingsStore, MemorySettingsStore> locator;
    return locator;
}

}  // namespace

void PlayerSettings::SetStore(SettingsStore* store) { Locator().Set(store); }

SettingsStore& PlayerSettings::GetStore() { return Locator().Get(); }

void PlayerSettings::Reset() {
    Locator().Set(nullptr);
    Locator().GetFallback().Clear();
}

}  // namespace Platform
