/*
 * Checks that a child keeps a set world orientation while its parent turns, looking after every
 * single frame so that one late correction would show.
 */
#include "framework/utils/RotationReseter.h"
#include "framework/utils/Rotator.h"

#include "platform/engine/Quaternion.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Platform::Quaternion;

TEST(RotationReseter, HoldsItsWorldOrientationUnderARotatingParent) {
    TestSupport::SceneRunner runner;
    Platform::SceneObject& wheel = runner.GetScene().CreateObject("wheel");
    Platform::SceneObject& flag = runner.GetScene().CreateObject("flag", &wheel);
    // The reseter exists before the spin, so it is not saved by running after it in the frame.
    flag.AddComponent<RotationReseter>().rotation = {0, 0, 15};
    wheel.AddComponent<Quarnix::Utils::Rotator>().angularVelocity = {0, 0, 100};

    const Quaternion held = Quaternion::Euler(0, 0, 15);
    for (int frame = 0; frame < 30; ++frame) {
        runner.RunFrames(1);
        // A quaternion and its negative describe the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(Quaternion::Dot(flag.GetTransform().GetRotation(), held)), 1.0f, 1e-5f)
            << "frame " << frame;
    }
    // Proves the parent really turned: 30 frames at 100 degrees a second make 50 degrees, for
    // which the dot product is about 0.91.
    EXPECT_LT(std::abs(Quaternion::Dot(wheel.GetTransform().GetRotation(), Quaternion::Identity())), 0.99f);
}

}  // namespace
