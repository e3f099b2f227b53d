/*
 * Checks that a component turns its object at a set number of degrees per second, about its own or
 * the world's axes, and that it follows the scene's time scale.
 */
#include "framework/utils/Rotator.h"

#include "platform/engine/Quaternion.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Platform::Quaternion;
using Quarnix::Utils::Rotator;

// The absolute value is needed because a quaternion and its negative stand for the same rotation.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, 1e-5f)
        << "got " << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

TEST(Rotator, SpinsAboutItsOwnOrTheWorldAxesAtTheGivenRate) {
    const Quaternion start = Quaternion::Euler(0, 90, 0);
    const Quaternion quarterTurnZ = Quaternion::Euler(0, 0, 90);
    struct Case {
        bool isLocal;
        Quaternion expected;
    };
    // Two seconds at 45 degrees make the quarter turn. A turn about the object's own axes
    // multiplies on the right, one about the world's on the left; the start of 90 degrees about y
    // makes the two products differ.
    const Case cases[] = {{true, start * quarterTurnZ}, {false, quarterTurnZ * start}};
    for (const Case& c : cases) {
        TestSupport::SceneRunner runner;
        Platform::SceneObject& fan = runner.GetScene().CreateObject("fan");
        fan.GetTransform().SetLocalRotation(start);
        Rotator& rotator = fan.AddComponent<Rotator>();
        rotator.isLocal = c.isLocal;
        rotator.angularVelocity = {0, 0, 45};

        runner.RunSeconds(2.0f);
        ExpectSameRotation(fan.GetTransform().GetRotation(), c.expected);
    }
}

TEST(Rotator, StandsStillWhileTheTimeScaleIsZero) {
    TestSupport::SceneRunner runner;
    Platform::SceneObject& fan = runner.GetScene().CreateObject("fan");
    fan.AddComponent<Rotator>().angularVelocity = {0, 0, 90};
    runner.RunSeconds(1.0f);
    const Quaternion turned = fan.GetTransform().GetRotation();
    ExpectSameRotation(turned, Quaternion::Euler(0, 0, 90));

    runner.GetScene().GetTime().timeScale = 0.0f;
    runner.RunSeconds(1.0f);
    // Compared exactly, since no turn at all may be added at time scale zero.
    EXPECT_EQ(fan.GetTransform().GetRotation(), turned);

    runner.GetScene().GetTime().timeScale = 0.5f;
    // Two seconds at half speed add 90 degrees to the 90 already made.
    runner.RunSeconds(2.0f);
    ExpectSameRotation(fan.GetTransform().GetRotation(), Quaternion::Euler(0, 0, 180));
}

}  // namespace
