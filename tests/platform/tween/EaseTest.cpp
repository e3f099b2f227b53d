/*
 * Pins ApplyEase for the whole Ease enum. One test walks the enum by number and checks the ends
 * and the clamping; the other compares each curve with a hand-computed value from a table.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <iterator>

namespace Platform {
namespace {

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsProgress) {
    // Relies on the enum values running from 0 to EaseCount - 1 without gaps.
    for (int i = 0; i < EaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(ease));
        // Exact comparisons, since a tween has to start and land on its values without a rounding
        // error.
        EXPECT_EQ(ApplyEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(ease, 1.0f), 1.0f);
        EXPECT_EQ(ApplyEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(ease, 1.5f), 1.0f);
    }
}

// One point on one curve. The InOut curves are sampled at 0.25 because halfway they pass through
// 0.5 whatever their shape. InQuad at 0.5 gives 0.5 * 0.5 = 0.25, and OutQuad mirrors it as 1 -
// 0.25 = 0.75.
struct Sample {
    Ease ease;
    float progress;
    float expected;
};

// Values worked out by hand from the textbook curves, one per enum entry, so a curve mapped to
// the wrong tweeny function (or In and Out swapped) shows up.
const Sample samples[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},
    {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.25f, 0.015625f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.13397460f},
    {Ease::OutCirc, 0.5f, 0.86602540f},
    {Ease::InOutCirc, 0.25f, 0.06698730f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(EaseTest, EachCurveHasItsTextbookShape) {
    // A curve added to the enum without a sample stops the build.
    static_assert(std::size(samples) == EaseCount, "one sample per curve");
    for (const Sample& s : samples) {
        SCOPED_TRACE(EaseName(s.ease));
        EXPECT_NEAR(ApplyEase(s.ease, s.progress), s.expected, 2e-5f);
    }
}

}  // namespace
}  // namespace Platform
