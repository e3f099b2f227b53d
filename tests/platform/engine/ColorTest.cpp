/*
 * Checks that ToByte maps a channel from 0 to 1 onto 0 to 255, rounding to the nearest byte,
 * clamping what lies outside, infinities included, and turning NaN into 0.
 */
#include "platform/engine/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Platform {
namespace {

TEST(ColorTest, AChannelBecomesTheNearestByteWithinRange) {
    struct Case {
        float channel;
        int byte;
    };
    // 0.5 * 255 is 127.5 and goes up to 128; 0.003 * 255 is 0.765 and becomes 1, while 0.001 * 255
    // is 0.255 and becomes 0.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 128},
        {0.2f, 51},
        {0.001f, 0},
        {0.003f, 1},
        {-0.4f, 0},
        {7.0f, 255},
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ToByte(c.channel), c.byte) << c.channel;
}

}  // namespace
}  // namespace Platform
