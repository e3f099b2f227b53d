/*
 * These tests drive the follow component through the fixture's scene and watch where its transform
 * goes. In each physics step it covers a share of the remaining distance to its target, separately
 * on x, y and z; the post-reset event instead moves it straight to the player's wheel. Each test
 * places its objects, fires events or runs steps, then reads the position back.
 */
#include "game/camera/CameraFollow.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/engine/SceneObject.h"

#include "CameraTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Platform::Vector3;
using Quarnix::Events;

class CameraFollowTest : public CameraTesting::CameraScene {
protected:
    // Builds a follower ready to run. The object is inactive while the component is added and its
    // fields are filled in, so activation already finds the rates, target and start position in
    // place.
    Velomire::CameraFollow& AddFollow(Vector3 rates, Platform::Transform* target, Vector3 at) {
        Platform::SceneObject& object = scene.CreateObject("CameraFollow");
        object.SetActive(false);
        object.GetTransform().SetPosition(at);
        auto& follow = object.AddComponent<Velomire::CameraFollow>();
        follow.lerpX = rates.x;
        follow.lerpY = rates.y;
        follow.lerpZ = rates.z;
        follow.target = target;
        object.SetActive(true);
        return follow;
    }

    Platform::Transform& AddTarget(const std::string& name, Vector3 at) {
        Platform::SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition(at);
        return object.GetTransform();
    }
};

TEST_F(CameraFollowTest, StartsWithTheSameRateOnEveryAxis) {
    const Velomire::CameraFollow follow;
    EXPECT_EQ(follow.lerpX, 10.0f);
    EXPECT_EQ(follow.lerpY, 10.0f);
    EXPECT_EQ(follow.lerpZ, 10.0f);
}

// Each step closes rate × 0.02 of each axis's remaining gap, clamped to all of it.
TEST_F(CameraFollowTest, EachAxisClosesItsOwnShareOfTheGapEveryStep) {
    struct Case {
        Vector3 rates;
        const char* what;
    };
    // With steps of 0.02, the first row closes 0.2, 0.1 and 0 of the gaps, so x goes 0, 2.4, 4.32,
    // 5.856 towards 12. In the second row 50 gives exactly 1 and 100 gives 2, which clamps to 1,
    // while 25 closes half. In the third, -3 gives -0.06, which clamps to 0.
    const Case cases[] = {
        {{10, 5, 0}, "the default on x, half on y, none on z"},
        {{50, 100, 25}, "a rate × step of 1 or more lands at once"},
        {{-3, 2.5f, 10}, "a negative rate stands still"},
    };
    const Vector3 goal{12, -4, 2};
    for (const Case& c : cases) {
        Platform::Transform& target = AddTarget("Target", goal);
        Velomire::CameraFollow& follow = AddFollow(c.rates, &target, {0, 0, 0});
        // The expected position is carried from step to step, because each share is taken of what
        // the previous step left and not of the original gap.
        Vector3 expected{0, 0, 0};
        for (int step = 1; step <= 3; ++step) {
            Step();
            const float fx = std::clamp(c.rates.x * CameraTesting::kStep, 0.0f, 1.0f);
            const float fy = std::clamp(c.rates.y * CameraTesting::kStep, 0.0f, 1.0f);
            const float fz = std::clamp(c.rates.z * CameraTesting::kStep, 0.0f, 1.0f);
            expected = {expected.x + (goal.x - expected.x) * fx, expected.y + (goal.y - expected.y) * fy,
                        expected.z + (goal.z - expected.z) * fz};
            const Vector3 at = follow.GetTransform().GetPosition();
            EXPECT_NEAR(at.x, expected.x, 1e-4f) << c.what << ", step " << step;
            EXPECT_NEAR(at.y, expected.y, 1e-4f) << c.what << ", step " << step;
            EXPECT_NEAR(at.z, expected.z, 1e-4f) << c.what << ", step " << step;
        }
        // The follower goes before the target it points to, and both go so that the next case
        // starts with a fresh pair.
        scene.DestroyImmediate(follow.GetObject());
        scene.DestroyImmediate(target.GetObject());
    }
}

TEST_F(CameraFollowTest, FollowsAMovingTargetOnlyInPhysicsSteps) {
    Platform::Transform& target = AddTarget("Target", {10, 0, 0});
    Velomire::CameraFollow& follow = AddFollow({10, 10, 10}, &target, {0, 0, 0});
    // Two frames of 0.01 add up to one step of 0.02. The first leaves the position exactly at
    // zero; the second completes the step and closes 0.2 of the 10 units, giving 2.
    runner.RunFrames(1, 0.01f);
    EXPECT_EQ(follow.GetTransform().GetPosition(), Vector3(0, 0, 0)) << "half a step of frame time moves nothing";
    runner.RunFrames(1, 0.01f);
    EXPECT_NEAR(follow.GetTransform().GetPosition().x, 2.0f, 1e-4f) << "the first whole step";
}

// After a reset the camera must start from the player's wheel, whatever it follows.
TEST_F(CameraFollowTest, SnapsToThePlayersWheelOnPostResetThenHeadsForItsTarget) {
    Platform::SceneObject& wheel = scene.CreateObject("PlayerWheel");
    wheel.GetTransform().SetPosition({3, 2, 0});
    auto& player = wheel.AddComponent<Velomire::Character>();
    Platform::SceneObject& manager = scene.CreateObject("PlayerManager");
    manager.SetActive(false);
    manager.AddComponent<Velomire::PlayerManager>().player = &player;
    manager.SetActive(true);
    // The rest of the test depends on the manager handing out this player, so it stops here if
    // activation did not register it.
    ASSERT_EQ(Velomire::PlayerManager::GetPlayer(), &player);

    // The target shares the wheel's height but lies 20 away on x and 10 on z. One step after the
    // snap therefore gives 3 + 4 = 7 on x, an unchanged 2 on y and 2 on z.
    Platform::Transform& target = AddTarget("Elsewhere", {23, 2, 10});
    Velomire::CameraFollow& follow = AddFollow({10, 10, 10}, &target, {-5, -5, -5});
    Events::PostReset.Call();
    EXPECT_EQ(follow.GetTransform().GetPosition(), Vector3(3, 2, 0));

    Step();
    const Vector3 at = follow.GetTransform().GetPosition();
    EXPECT_NEAR(at.x, 3 + 20 * 0.2f, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, 10 * 0.2f, 1e-4f);
}

// Neither a player nor a target exists here, so both the event and the three steps after it must
// cope with null and leave the position exactly as it was.
TEST_F(CameraFollowTest, WithoutAPlayerPostResetLeavesItWhereItIs) {
    Velomire::CameraFollow& follow = AddFollow({10, 10, 10}, nullptr, {4, 5, 6});
    Events::PostReset.Call();
    Step(3);
    EXPECT_EQ(follow.GetTransform().GetPosition(), Vector3(4, 5, 6));
}

}  // namespace
