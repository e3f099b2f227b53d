/*
 * Plays three haptic pulses and checks that no error is logged, with or without a device; the
 * log's counters are static, so they are zeroed first.
 */
#include "platform/engine/Log.h"
#include "platform/sdl/SdlHaptics.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(SdlHapticsTest, EveryPulseIsSilentWhereNoDeviceCanPlayIt) {
    Log::ResetCounters();
    SdlHaptics haptics;
    EXPECT_EQ(haptics.HasDevice(), !haptics.GetDeviceName().empty());
    for (HapticType type : {HapticType::MediumImpact, HapticType::Success, HapticType::Failure}) haptics.Play(type);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
}  // namespace Platform
