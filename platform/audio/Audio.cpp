/*
 * Holds the one audio service locator of the process, created on first use, so other static
 * initialisers can already call it.
 */
#include "platform/audio/Audio.h"

#include "platform/audio/NullAudio.h"
#include "platform/engine/ServiceLocator.h"

namespace Platform {

namespace {

ServiceLocator<Audio, NullAudio>& Locator() {
    static ServiceLocator<Audio, NullAudio> locator;
    return locator;
}

}  // namespace

Audio& Audio::Get() { return Locator().Get(); }

void Audio::Set(Audio* audio) { Locator().Set(audio); }

}  // namespace Platform
