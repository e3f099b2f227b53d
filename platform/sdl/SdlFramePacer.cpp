#include "platform/sdl/SdlFramePacer.h"

#include <SDL.h>
#include <chrono>
#include <thread>

namespace Platform {

SdlFramePacer::SdlFramePacer() : frequency(SDL_GetPerformanceFrequency()), last(SDL_GetPerformanceCounter()) {}

float SdlFramePacer::NextFrame(int targetFps) {
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (targetFps > 0) {
        const std::uint64_t deadline = last + frequency / static_cast<std::uint64_t>(targetFps);
        // Sleep until a fraction of a millisecond remains (a sleep may overshoot by a little),
        // then spin the short rest: spinning whole milliseconds every frame burns a phone's battery.
        const std::uint64_t margin = frequency / 4000;
        while (now < deadline) {
            if (deadline - now > margin) {
                const std::uint64_t sleepTicks = deadline - now - margin;
                std::this_thread::sleep_for(std::chrono::microseconds(sleepTicks * 1000000 / frequency));
            }
            now = SDL_GetPerformanceCounter();
        }
    }
    const float seconds = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
    last = now;
    return seconds;
}

}  // namespace Platform
