#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Platform {
namespace {

TEST(RandomTest, XorShiftGivesTheSameNumbersOnEveryMachine) {
    std::uint32_t state = 1;
    EXPECT_EQ(XorShift32(state), 270369u);
    EXPECT_EQ(state, 270369u);
    EXPECT_EQ(XorShift32(state), 67634689u);
    EXPECT_EQ(XorShift32(state), 2647435461u);
    // The noise of a sound starts from the golden-ratio seed; its stream never reaches 0.
    std::uint32_t noise = 0x9E3779B9u;
    for (int i = 0; i < 100000; ++i) ASSERT_NE(XorShift32(noise), 0u);
}

}  // namespace
}  // namespace Platform
