#pragma once

#include "app/GameRuntime.h"

#include "platform/sdl/SdlRenderBackend.h"

namespace TestSupport {

/// Offscreen frame settings that read the icons from the content folder the game found, as the
/// window does.
inline Platform::SdlRenderBackend::Settings SpritesOf(const Velomire::App::GameRuntime& runtime) {
    Platform::SdlRenderBackend::Settings settings;
    settings.spriteFolder = (runtime.GetAssetsFolder() / "sprites").string();
    return settings;
}

}  // namespace TestSupport
