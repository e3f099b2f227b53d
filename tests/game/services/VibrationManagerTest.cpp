/*
 * Checks which haptic pulses the vibration manager plays for game events, using a recorder in
 * place of real haptics. The tests create the manager through Start, raise events or toggle the
 * switch, then compare the list of recorded pulses. The switch is the stored "vibro" setting,
 * which tests change either through the toggle or by writing it directly, as an earlier launch
 * would have left it. Continuous requests also depend on scene time, so their throttle test runs
 * simulated seconds between events.
 */
#include "game/flow/ClassState.h"
#include "game/services/VibrationManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Application.h"
#include "platform/haptics/RecordingHaptics.h"
#include "platform/storage/PlayerSettings.h"
#include "platform/tween/TweenSystem.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <vector>

namespace Velomire {
namespace {

using Platform::HapticType;
using Quarnix::Events;

class VibrationManagerTest : public ::testing::Test {
protected:
    // Class state is reset before the scene receives any object, and again in the destructor, so
    // statics changed by one test do not reach the next.
    VibrationManagerTest() {
        Velomire::ResetClassState();
        Platform::Haptics::Set(&haptics);
        Platform::Application::SetActiveScene(&scene);
        scene.AddSystem<Platform::TweenSystem>();
        runner.RunFrames(1);
    }
    // A destructor body runs before the members are destroyed, so the scene and the recorder still
    // exist during this reset.
    ~VibrationManagerTest() override { Velomire::ResetClassState(); }

    VibrationManager& Start() { return scene.CreateObject("VibrationManager").AddComponent<VibrationManager>(); }
    const std::vector<HapticType>& Played() const { return haptics.GetPlayed(); }

    Platform::RecordingHaptics haptics;
    TestSupport::SceneRunner runner;
    // Refers into runner, which must stay declared above it because members are initialised in
    // declaration order.
    Platform::Scene& scene = runner.GetScene();
};

TEST_F(VibrationManagerTest, OnFirstLaunchHapticsAreOffAndNothingPulses) {
    Start();
    EXPECT_FALSE(VibrationManager::IsVibrationEnabled());
    Events::RequestRigidVibration.Call();
    Events::RequestContiniousRigidVibration.Call();
    Events::GameSucceed.Call();
    Events::GameLosed.Call();
    EXPECT_TRUE(Played().empty());
}

TEST_F(VibrationManagerTest, ToogleStoresTheSwitchAndConfirmsOnlySwitchingOn) {
    Start();
    VibrationManager::ToogleVibration();
    EXPECT_EQ(Platform::PlayerSettings::GetInt("vibro", -1), 1);
    EXPECT_TRUE(VibrationManager::IsVibrationEnabled());
    EXPECT_EQ(Played(), (std::vector<HapticType>{HapticType::MediumImpact}));

    VibrationManager::ToogleVibration();
    EXPECT_EQ(Platform::PlayerSettings::GetInt("vibro", -1), 0);
    EXPECT_FALSE(VibrationManager::IsVibrationEnabled());
    // Still the single pulse from switching on; switching off adds none.
    EXPECT_EQ(Played().size(), 1u);

    // A stored value other than 0 or 1 counts as off; the next toggle switches on.
    Platform::PlayerSettings::SetInt("vibro", 7);
    EXPECT_FALSE(VibrationManager::IsVibrationEnabled());
    VibrationManager::ToogleVibration();
    EXPECT_EQ(Platform::PlayerSettings::GetInt("vibro", -1), 1);
    EXPECT_EQ(Played().size(), 2u);
}

TEST_F(VibrationManagerTest, TheSwitchIsReadFromTheStoreAtEveryRequest) {
    Start();
    Platform::PlayerSettings::SetInt("vibro", 1);  // as a previous launch left it
    Events::GameSucceed.Call();
    Events::GameLosed.Call();
    Events::RequestRigidVibration.Call();
    // The list is in call order, so it also pins which pulse belongs to which event.
    EXPECT_EQ(Played(), (std::vector<HapticType>{HapticType::Success, HapticType::Failure, HapticType::MediumImpact}));
    Platform::PlayerSettings::SetInt("vibro", 0);
    Events::GameSucceed.Call();
    // The setting was changed behind the manager's back, so a flag cached in Start or by an
    // earlier request would give a fourth pulse here.
    EXPECT_EQ(Played().size(), 3u);
}

TEST_F(VibrationManagerTest, ContinuousRequestsPulseAtMostOncePerDelay) {
    Start();
    Platform::PlayerSettings::SetInt("vibro", 1);
    Events::RequestContiniousRigidVibration.Call();  // t = 0: pulses
    runner.RunSeconds(0.1f);
    Events::RequestContiniousRigidVibration.Call();  // t = 0.1: dropped
    EXPECT_EQ(Played().size(), 1u);
    runner.RunSeconds(0.1f);
    Events::RequestContiniousRigidVibration.Call();  // t = 0.2: open again
    // Dropped at 0.1 s and accepted at 0.2 s: the delay is longer than the first wait but over by
    // the end of the second.
    EXPECT_EQ(Played(), (std::vector<HapticType>{HapticType::MediumImpact, HapticType::MediumImpact}));
    runner.RunSeconds(0.5f);
    Events::RequestContiniousRigidVibration.Call();
    EXPECT_EQ(Played().size(), 3u) << "a dropped request is not queued";
}

TEST_F(VibrationManagerTest, ARequestWhileOffLeavesTheThrottleOpen) {
    VibrationManager& manager = Start();
    Events::RequestContiniousRigidVibration.Call();
    // A request refused by the switch must not close the throttle, or the request below, made with
    // no frame in between, would be lost.
    EXPECT_TRUE(manager.isContiniousRigidImpactAvailable);
    VibrationManager::ToogleVibration();             // on: one confirmation pulse
    Events::RequestContiniousRigidVibration.Call();  // at once, same frame
    // One pulse confirms the toggle and one answers the request, so the confirmation does not use
    // up the throttle either.
    EXPECT_EQ(Played(), (std::vector<HapticType>{HapticType::MediumImpact, HapticType::MediumImpact}));
    EXPECT_FALSE(manager.isContiniousRigidImpactAvailable);
}

TEST_F(VibrationManagerTest, DestroyedItHearsNoMoreRequests) {
    VibrationManager& manager = Start();
    // Haptics are on, so the silence at the end can only come from the missing subscriptions.
    Platform::PlayerSettings::SetInt("vibro", 1);
    scene.Destroy(manager.GetObject());
    runner.RunFrames(1);
    for (Quarnix::IEvent* e :
         {static_cast<Quarnix::IEvent*>(&Events::RequestRigidVibration),
          static_cast<Quarnix::IEvent*>(&Events::RequestContiniousRigidVibration),
          static_cast<Quarnix::IEvent*>(&Events::GameSucceed), static_cast<Quarnix::IEvent*>(&Events::GameLosed)}) {
        EXPECT_EQ(e->GetSubscriberCount(), 0);
    }
    Events::GameSucceed.Call();
    EXPECT_TRUE(Played().empty());
}

}  // namespace
}  // namespace Velomire
