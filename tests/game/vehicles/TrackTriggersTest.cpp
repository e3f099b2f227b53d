#include "game/economy/CoinsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"
#include "game/vehicles/CharacterUseMotorTrigger.h"
#include "game/vehicles/Coin.h"
#include "game/vehicles/CoinSpawner.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/SphereCollider3D.h"
#include "platform/physics/WheelJoint2D.h"

#include "../levels/TrackTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::SceneObject;
using Platform::Vector3;
using Quarnix::Callback;
using Quarnix::Events;
using Velomire::Character;
using Velomire::WheelRigBuilder;

class TrackTriggersTest : public TrackTesting::TrackTestScene {
protected:
    // The box is centred on the range and as wide as it: 5 to 15 gives centre 10 and width 10. The
    // collider is added first, so that it is already on the object when the trigger component is
    // created and OnValidate runs.
    template <typename Trigger>
    Trigger& AddTrigger(const std::string& name, float from, float to) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetPosition({(from + to) * 0.5f, 0.0f, 0.0f});
        Platform::BoxCollider2D::Def def;
        def.size = {to - from, 10.0f};
        object.AddComponent<Platform::BoxCollider2D>(def);
        Trigger& trigger = object.AddComponent<Trigger>();
        trigger.OnValidate();
        return trigger;
    }

    /// Teleports the wheel, held still by its start state, and lets at least one physics step see it.
    void MoveTo(Character& wheel, float x) {
        // Keeps the wheel's own z, so an opponent stays in its lane.
        wheel.SetPosition({x, 0.0f, wheel.GetPositionZ()});
        runner.RunFrames(2);
    }
};

TEST_F(TrackTriggersTest, ASpeedTriggerSetsTheMultiplierOnEntryTheLastEnteredWinsAndLeavingKeepsIt) {
    auto& boost = AddTrigger<Velomire::CharacterSpeedMultiplierTrigger>("boost", 0.0f, 10.0f);
    boost.speedMultiplier = 1.5f;
    auto& slow = AddTrigger<Velomire::CharacterSpeedMultiplierTrigger>("slow", 5.0f, 15.0f);
    slow.speedMultiplier = 0.7f;
    EXPECT_TRUE(boost.GetComponent<Platform::BoxCollider2D>()->IsTrigger());

    struct Case {
        const char* name;
        WheelRigBuilder::Role role;
        std::vector<float> path;
        std::vector<float> multipliers;
    };
    // Boost covers 0 to 10 and slow 5 to 15, so x 7 lies in both. Coming from the left, the wheel
    // enters slow at 7 and the multiplier drops to 0.7; coming from the right, it enters boost
    // there and gets 1.5. The later positions leave one zone and then both, and the value must
    // stay.
    const std::vector<Case> cases = {
        {"player, boost then slow", WheelRigBuilder::Role::Player, {-3, 2, 7, 12, 20}, {1, 1.5f, 0.7f, 0.7f, 0.7f}},
        {"player, slow then boost", WheelRigBuilder::Role::Player, {20, 12, 7, 2, -3}, {1, 0.7f, 1.5f, 1.5f, 1.5f}},
        {"opponent, boost then out", WheelRigBuilder::Role::Opponent, {-3, 2, -3}, {1, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        WheelRigBuilder::Rig rig = BuildWheel(c.role);
        ASSERT_NE(rig.root, nullptr) << c.name;
        rig.character->OnReset();
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            MoveTo(*rig.character, c.path[i]);
            EXPECT_FLOAT_EQ(rig.character->GetSpeedMutliplier(), c.multipliers[i]) << c.name << ", at x " << c.path[i];
        }
        // Leaves the next case with a single wheel in the scene.
        scene.DestroyImmediate(*rig.root);
    }
}

TEST_F(TrackTriggersTest, AMotorTriggerSwitchesTheMotorButTheRaceGivesItBackToTheGroundAtTheNextStep) {
    LoadSampleContent();
    scene.Instantiate(*scene.GetResources().FindPrefab("RoadBlock1"));
    auto& cut = AddTrigger<Velomire::CharacterUseMotorTrigger>("cut", 14.0f, 15.0f);
    cut.useMotor = false;
    auto& start = AddTrigger<Velomire::CharacterUseMotorTrigger>("start", 30.0f, 31.0f);
    start.useMotor = true;

    WheelRigBuilder::Rig rig = BuildWheel(WheelRigBuilder::Role::Player);
    ASSERT_NE(rig.root, nullptr);
    rig.character->SetWheelScale(0.0f);
    rig.character->SetPosition({2.0f, 0.36f, 0.0f});
    rig.character->ChangeToGameState();
    runner.RunSeconds(0.3f);
    ASSERT_TRUE(rig.joint->IsUsingMotor()) << "on the road the race runs the motor";

    // Looks after every frame, since the cut lasts for one physics step and a longer run between
    // looks could skip over it.
    ASSERT_TRUE(runner.RunUntil([&] { return !rig.joint->IsUsingMotor(); }, 300)) << "the trigger never cut the motor";
    // The zone spans 14 to 15. One unit of slack on both sides allows for the wheel's own size, as
    // its edge can touch the box before its centre gets there.
    EXPECT_GT(rig.character->GetPositionX(), 13.0f);
    EXPECT_LT(rig.character->GetPositionX(), 16.0f);
    const long long cutStep = scene.GetTime().fixedStepCount;
    // Waits for a physics step rather than a frame, because a 1/60 s frame may hold no 0.02 s
    // step. Three frames last 0.05 s, enough for at least one.
    ASSERT_TRUE(runner.RunUntil([&] { return scene.GetTime().fixedStepCount > cutStep; }, 3));
    EXPECT_TRUE(rig.joint->IsUsingMotor()) << "one step later the ground contact rules again";

    // Outside the race the trigger's flag lasts.
    rig.character->OnReset();
    EXPECT_FALSE(rig.joint->IsUsingMotor());
    // The middle of the start zone, 30 to 31. The five further frames check that no later step
    // takes the flag back while the wheel is in its start state.
    MoveTo(*rig.character, 30.5f);
    EXPECT_TRUE(rig.joint->IsUsingMotor());
    runner.RunFrames(5);
    EXPECT_TRUE(rig.joint->IsUsingMotor());
}

class CoinTest : public TrackTriggersTest {
protected:
    void SetUp() override {
        LoadSampleContent();
        scene.CreateObject("Coins").AddComponent<Velomire::CoinsManager>();
        Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&CoinTest::OnPickUp>(this);
        Events::RequestContiniousRigidVibration += Callback<>::Bind<&CoinTest::OnVibration>(this);
    }

    // The spawner puts out its coin during the frame run here, and the coin is then found among
    // the active ones. That works with one coin at a time: a second call while the first is still
    // out fails the size check. The result is null when no coin appeared, so callers assert on it
    // before use.
    Velomire::Coin* PlaceCoin(Vector3 at) {
        SceneObject& spawner = scene.CreateObject("spawner");
        spawner.GetTransform().SetPosition(at);
        spawner.AddComponent<Velomire::CoinSpawner>();
        runner.RunFrames(1);
        auto coins = Active<Velomire::Coin>();
        EXPECT_EQ(coins.size(), 1u);
        return coins.empty() ? nullptr : coins.front();
    }

    void OnPickUp(Quarnix::Core::Base* payload) {
        // The event carries the coin itself, seen through its framework base.
        auto* coin = dynamic_cast<Velomire::Coin*>(payload);
        picked.push_back(coin);
        if (!coin) return;
        stillActive = coin->GetObject().IsActiveInHierarchy();
    }
    void OnVibration() { ++vibrations; }

    std::vector<Velomire::Coin*> picked;
    bool stillActive = false;
    int vibrations = 0;
};

TEST_F(CoinTest, ACollectedCoinIsAnnouncedOnceAskedToVibrateOnceAndBackInItsPoolWithinTheStep) {
    Velomire::Coin* coin = PlaceCoin({20.0f, 0.0f, 0.0f});
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetPosition(), Vector3(20.0f, 0.0f, 0.0f));
    WheelRigBuilder::Rig rig = BuildWheel(WheelRigBuilder::Role::Player);
    ASSERT_NE(rig.coinCatcher, nullptr);
    rig.character->OnReset();

    // Sets the position directly instead of using MoveTo, which runs two frames and could pass the
    // moment of the pick-up before the condition below gets to look.
    rig.character->SetPosition({20.0f, 0.0f, 0.0f});
    ASSERT_TRUE(runner.RunUntil(
        [&] {
            // Frames of 1/60 s hold at most one 0.02 s step, so this looks after every step.
            if (!picked.empty()) {
                EXPECT_FALSE(coin->GetObject().IsActiveInHierarchy());
            }
            return !picked.empty();
        },
        5));
    EXPECT_TRUE(stillActive) << "announced before it goes back";
    EXPECT_EQ(picked, std::vector<Velomire::Coin*>{coin});
    EXPECT_EQ(vibrations, 1);
    EXPECT_TRUE(Active<Velomire::Coin>().empty());
    // Being inactive is not enough: the same coin must also be in its pool's waiting list, from
    // where it can be handed out again.
    const auto& waiting = Quarnix::Pool::PoolsManager::FindPool(typeid(Velomire::Coin))->GetInactive();
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), coin), waiting.end());
    EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount(), 1);

    // Half a second is about 25 physics steps with the wheel still on the spot, so a repeated
    // pick-up would show in the counts.
    runner.RunSeconds(0.5f);
    EXPECT_EQ(picked.size(), 1u) << "a wheel resting where the coin was takes nothing more";
    EXPECT_EQ(vibrations, 1);
}

// Puts three things on the same coin in turn: a 3D collider without a Character, a Character
// without a 3D collider, and a Character with both. The first two must leave the coin alone, which
// also keeps it available for the last.
TEST_F(CoinTest, OnlyACharactersThreeDimensionalColliderTakesACoin) {
    Velomire::Coin* coin = PlaceCoin({20.0f, 0.0f, 0.0f});
    ASSERT_NE(coin, nullptr);

    SceneObject& ball = scene.CreateObject("ball");
    ball.GetTransform().SetPosition({20.0f, 0.0f, 0.0f});
    ball.AddComponent<Platform::SphereCollider3D>();
    runner.RunFrames(4);
    EXPECT_TRUE(picked.empty()) << "no Character, no pick-up";

    // The opponent races in the lane behind; without a volume of its own it passes through.
    WheelRigBuilder::Rig opponent = BuildWheel(WheelRigBuilder::Role::Opponent);
    opponent.character->OnReset();
    MoveTo(*opponent.character, 20.0f);
    runner.RunFrames(2);
    EXPECT_TRUE(picked.empty());

    // The volume is added to a wheel that already stands at the coin, so the overlap must be
    // noticed without any movement.
    Platform::SphereCollider3D::Def reach;
    reach.radius = 0.8f;
    opponent.character->GetObject().AddComponent<Platform::SphereCollider3D>(reach);
    runner.RunFrames(3);
    EXPECT_EQ(picked, std::vector<Velomire::Coin*>{coin}) << "with one it collects for the player's count";
    EXPECT_EQ(Velomire::CoinsManager::GetCoinsCount(), 1);
}

}  // namespace
