/*
 * Plays short rumble pulses on one open SDL device, either a game controller or a plain haptic
 * device. A pulse request first looks for a new device if SDL's device counts changed, then turns
 * the pulse type into strengths and a length and hands them to the open handle. The constructor
 * starts the SDL subsystems that all of this needs, and no pulse is played if that start failed.
 */
#include "platform/sdl/SdlHaptics.h"

#include <SDL.h>
#include <algorithm>

namespace Platform {

// Owns one open handle and leaves the other null; which one is set decides how Play drives the
// device.
struct SdlHaptics::Device {
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;
    std::string name;

    ~Device() {
        if (controller) SDL_GameControllerClose(controller);
        if (haptic) SDL_HapticClose(haptic);
    }
};

namespace {

// The clamp keeps an out-of-range strength from overflowing the 16-bit cast: 0.45 gives 29490, and
// 1.0 or more gives 65535.
Uint16 Motor(float strength) { return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f); }

}  // namespace

SdlHaptics::SdlHaptics() {
    // No haptic support at all (a build or platform without it) is the same as no device.
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    if (started) Refresh();
}

SdlHaptics::~SdlHaptics() {
    // The handle must be closed while its subsystem still runs.
    device.reset();
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC);
}

SdlHaptics::Pulse SdlHaptics::PulseFor(HapticType type) {
    switch (type) {
        case HapticType::MediumImpact:
            return {0.45f, 0.6f, 40};
        case HapticType::Success:
            return {0.3f, 0.9f, 120};
        case HapticType::Failure:
            return {1.0f, 0.4f, 250};
    }
    return {};
}

bool SdlHaptics::HasDevice() const { return device != nullptr; }

std::string SdlHaptics::GetDeviceName() const { return device ? device->name : std::string(); }

void SdlHaptics::Refresh() {
    const int joysticks = SDL_NumJoysticks();
    const int haptics = SDL_NumHaptics();
    // The known counts start at -1, so the first call scans.
    if (joysticks == knownJoysticks && haptics == knownHaptics) return;
    knownJoysticks = joysticks;
    knownHaptics = haptics;
    // A controller plugged in or out elsewhere leaves the rumble on the one the player holds.
    if (device && device->controller && SDL_GameControllerGetAttached(device->controller)) return;
    // An open haptic device is dropped on any count change, so a controller that can rumble takes
    // over from it.
    device.reset();

    for (int i = 0; i < joysticks; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller)) {
            device = std::make_unique<Device>();
            device->controller = controller;
            const char* name = SDL_GameControllerName(controller);
            device->name = name ? name : "game controller";
            return;
        }
        // No Device took this handle, so it is closed here.
        SDL_GameControllerClose(controller);
    }
    for (int i = 0; i < haptics; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            device = std::make_unique<Device>();
            device->haptic = haptic;
            const char* name = SDL_HapticName(i);
            device->name = name ? name : "haptic device";
            return;
        }
        SDL_HapticClose(haptic);
    }
}

void SdlHaptics::Play(HapticType type) {
    if (!started) return;
    Refresh();
    if (!device) return;
    const Pulse pulse = PulseFor(type);
    const Uint32 ms = static_cast<Uint32>(pulse.milliseconds);
    // A device that went away mid-game fails here; the next Refresh notices the changed list.
    if (device->controller) {
        SDL_GameControllerRumble(device->controller, Motor(pulse.low), Motor(pulse.high), ms);
    } else if (device->haptic) {
        // One strength for one motor: 0.45 and 0.6 play as 0.6.
        SDL_HapticRumblePlay(device->haptic, std::max(pulse.low, pulse.high), ms);
    }
}

}  // namespace Platform
