/*
 * Checks the haptics class on whatever machine runs the test, and then against virtual SDL
 * controllers. AttachPad gives a virtual pad its name and, if wanted, the Rumble callback, which
 * logs each motor command in the shared rumbles list. The second test plays pulses while pads come
 * and go, then compares that list, in order, with the commands it expects.
 */
#include "platform/engine/Log.h"
#include "platform/sdl/SdlHaptics.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Platform {
namespace {

TEST(SdlHapticsTest, EveryPulseIsSilentWhereNoDeviceCanPlayIt) {
    Log::ResetCounters();
    SdlHaptics haptics;
    // The name doubles as a presence flag, so this holds on machines with a device and on those
    // without one.
    EXPECT_EQ(haptics.HasDevice(), !haptics.GetDeviceName().empty());
    for (HapticType type : {HapticType::MediumImpact, HapticType::Success, HapticType::Failure}) haptics.Play(type);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Every motor command a virtual controller received, as "name low high".
std::vector<std::string> rumbles;

int Rumble(void* name, Uint16 low, Uint16 high) {
    rumbles.push_back(std::string(static_cast<const char*>(name)) + " " + std::to_string(low) + " " +
                      std::to_string(high));
    return 0;
}

int AttachPad(const char* name, bool canRumble) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    // SDL hands userdata back to Rumble, so the name must live as long as the pad does; the
    // callers pass string literals.
    desc.userdata = const_cast<char*>(name);
    if (canRumble) desc.Rumble = &Rumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

void DetachPad(const char* name) {
    // Device indices shift as pads go, so the pad is found by its name and not by the index
    // AttachPad returned.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        const char* found = SDL_JoystickNameForIndex(i);
        if (found && std::string(found) == name) SDL_JoystickDetachVirtual(i);
    }
}

// A controller plugged in or out elsewhere during a pulse neither cuts the pulse short nor moves
// the rumble off the controller that has it; once that one goes, the next that can rumble takes over.
TEST(SdlHapticsTest, RumbleStaysOnItsControllerWhileOthersComeAndGo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    rumbles.clear();
    ASSERT_GE(AttachPad("first", true), 0) << SDL_GetError();
    {
        SdlHaptics haptics;
        ASSERT_EQ(haptics.GetDeviceName(), "first");
        haptics.Play(HapticType::MediumImpact);
        ASSERT_GE(AttachPad("plain", false), 0) << SDL_GetError();
        ASSERT_GE(AttachPad("second", true), 0) << SDL_GetError();
        haptics.Play(HapticType::Success);
        DetachPad("plain");
        haptics.Play(HapticType::Failure);
        EXPECT_EQ(haptics.GetDeviceName(), "first");
        // The exact match also fails on a stop command, which would show up as an extra "first 0
        // 0".
        EXPECT_EQ(rumbles, (std::vector<std::string>{"first 29490 39321", "first 19660 58981", "first 65535 26214"}))
            << "a pulse was cut short or went elsewhere";

        DetachPad("first");
        rumbles.clear();
        haptics.Play(HapticType::Failure);
        EXPECT_EQ(haptics.GetDeviceName(), "second");
        EXPECT_EQ(rumbles, (std::vector<std::string>{"second 65535 26214"}));
    }
    DetachPad("second");
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace Platform
