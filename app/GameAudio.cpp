/*
 * Creates the audio output and starts the hum on it before handing over ownership.
 */
#include "app/GameAudio.h"

#include "game/services/SoundManager.h"

namespace Velomire::App {

std::unique_ptr<Platform::SdlAudio> OpenGameAudio() {
    auto audio = std::make_unique<Platform::SdlAudio>();
    audio->StartVoice(SoundManager::GetHum());
    return audio;
}

}  // namespace Velomire::App
