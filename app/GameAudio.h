#pragma once

#include "platform/sdl/SdlAudio.h"

#include <memory>

namespace Velomire::App {

/// The game's sounds through the audio device: an SdlAudio with the game's continuous voices
/// (the race's hum) already started on it, ready to be installed as the audio service. Where no
/// device opens it stays silent, as SdlAudio does, and the game runs the same.
std::unique_ptr<Platform::SdlAudio> OpenGameAudio();

}  // namespace Velomire::App
