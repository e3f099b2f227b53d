/*
 * Checks that a score manager subscribes to PreReset once when it is added to the scene and
 * unsubscribes when its object is destroyed.
 */
#include "game/economy/ScoreManager.h"

#include "framework/events/Events.h"

#include "../levels/TrackTestScene.h"

#include <gtest/gtest.h>

namespace {

using Quarnix::Events;
using Velomire::ScoreManager;

class ScoreManagerTest : public TrackTesting::TrackTestScene {};

TEST_F(ScoreManagerTest, ListensForTheResetOnlyWhileItLives) {
    const int before = Events::PreReset.GetSubscriberCount();
    Platform::SceneObject& holder = scene.CreateObject("Score");
    holder.AddComponent<ScoreManager>();
    EXPECT_EQ(Events::PreReset.GetSubscriberCount(), before + 1);

    scene.DestroyImmediate(holder);
    // A fatal check, because raising the event with a stale subscriber would call into a destroyed
    // object.
    ASSERT_EQ(Events::PreReset.GetSubscriberCount(), before) << "a destroyed manager must not be called";
    Events::PreReset.Call();
}

}  // namespace
