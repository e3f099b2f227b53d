/*
 * Routes the static calls to one locator, a function-local static built on first use, so
 * initialisation order does not matter.
 */
#include "platform/haptics/Haptics.h"

#include "platform/engine/ServiceLocator.h"
#include "platform/haptics/NullHaptics.h"

namespace Platform {

namespace {

ServiceLocator<Haptics, NullHaptics>& Locator() {
    static ServiceLocator<Haptics, NullHaptics> locator;
    return locator;
}

}  // namespace

Haptics& Haptics::Get() { return Locator().Get(); }

void Haptics::Set(Haptics* haptics) { Locator().Set(haptics); }

}  // namespace Platform
