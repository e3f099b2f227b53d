#include "platform/sdl/SdlFramePacer.h"

#include <SDL.h>

namespace Platform {

SdlFramePacer::SdlFramePacer() : frequency(SDL_GetPerformanceFrequency()), last(SDL_GetPerformanceCounter()) {}

float SdlFramePacer::NextFrame(int targetFps) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (targetFps > 0) {
        const std::uint64_t deadline = last + frequency / static_cast<std::uint64_t>(targetFps);
        // Sleep while more than two milliseconds remain (SDL_Delay may oversleep by about one),
        // then spin the short rest.
        while (now < deadline) {
            const std::uint64_t remainingMs = (deadline - now) * 1000 / frequency;
            if (remainingMs > 2) SDL_Delay(static_cast<Uint32>(remainingMs - 2));
            now = SDL_GetPerformanceCounter();
        }
    }
    const float seconds = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
    last = now;
    return seconds;
}

}  // namespace Platform
