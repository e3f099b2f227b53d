/*
 * Checks how an accumulator turns frame times into whole 0.02 s steps, with the leftover time
 * carried from one Add to the next.
 */
#include "platform/engine/FixedStepAccumulator.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedStepAccumulator, StepsPerFrameForCommonFrameRates) {
    struct Case {
        float frame;
        int frames;
        int expectedSteps;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 60, 50},
        {1.0f / 30.0f, 30, 50},
        {0.02f, 100, 100},
        {1.0f / 144.0f, 144, 50},
    };
    for (const Case& c : cases) {
        Platform::FixedStepAccumulator acc(0.02f, 0.3333333f);
        int steps = 0;
        // A 1/144 s frame is shorter than one step, so the sum reaches 50 only because leftovers
        // carry over.
        for (int i = 0; i < c.frames; ++i) steps += acc.Add(c.frame).steps;
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame;
    }
}

TEST(FixedStepAccumulator, LongFramesAreCappedAtOneThirdOfASecond) {
    Platform::FixedStepAccumulator acc(0.02f, 0.3333333f);
    auto a = acc.Add(5.0f);
    EXPECT_FLOAT_EQ(a.frameDelta, 0.3333333f);
    // 16 steps use up 0.32 s of the capped 0.3333333 s, which leaves 0.0133333 s.
    EXPECT_EQ(a.steps, 16);
    EXPECT_NEAR(acc.GetRemainder(), 0.0133333f, 1e-5f);
}

TEST(FixedStepAccumulator, NegativeFrameTimeAddsNothing) {
    Platform::FixedStepAccumulator acc;
    EXPECT_EQ(acc.Add(-1.0f).steps, 0);
    EXPECT_EQ(acc.GetRemainder(), 0.0f);
}

}  // namespace
