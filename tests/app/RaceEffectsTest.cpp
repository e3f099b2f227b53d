#include "game/camera/CameraShake.h"
#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/RaceEffects.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody2D.h"

#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RaceEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Launch()) << game.GetStartError();
        const TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(game.GetScene());
        ASSERT_TRUE(game.RunUntil([&] { return screens.StartReady(); }, 10.0f));
        player = Velomire::PlayerManager::GetPlayer();
        ASSERT_NE(player, nullptr);
        effects = player->GetObject().GetComponentInChildren<Velomire::RaceEffects>();
        ASSERT_NE(effects, nullptr);
        shake = Velomire::MainCamera::GetInstance()->GetObject().GetComponent<Velomire::CameraShake>();
        ASSERT_NE(shake, nullptr);
    }

    void StartRace() {
        game.Tap(540.0f, 960.0f);
        ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
    }

    /// Dust particles per second over `seconds` of rolling at `scale`.
    float DustRate(float scale, float seconds) {
        player->SetWheelScale(scale);
        game.RunSeconds(1.5f);
        const int before = effects->GetDustCount();
        game.RunSeconds(seconds);
        return static_cast<float>(effects->GetDustCount() - before) / seconds;
    }

    TestSupport::GameHarness game;
    Velomire::Character* player = nullptr;
    Velomire::RaceEffects* effects = nullptr;
    Velomire::CameraShake* shake = nullptr;
};

TEST_F(RaceEffectsTest, DustRisesOnlyOnTheMoveAndThickensWithSpeed) {
    game.RunSeconds(0.5f);
    EXPECT_EQ(effects->GetDustCount(), 0) << "no dust standing at the start";
    StartRace();
    const float slow = DustRate(1.0f, 1.0f);
    const float fast = DustRate(0.0f, 1.0f);
    const float speed = player->GetBody()->GetLinearVelocity().x;
    EXPECT_GT(slow, 0.0f);
    EXPECT_GT(fast, slow * 1.2f) << "the small wheel rolls faster (" << speed << " m/s) and raises more dust";
}

TEST_F(RaceEffectsTest, OnlyRealFlightsEndInAPuffAndOnlyHardOnesShakeTheCameraAfterTheCountdown) {
    // During the countdown nothing shakes.
    game.Tap(540.0f, 960.0f);
    game.RunFrames(2);
    ASSERT_FALSE(Velomire::GameManager::IsGameStarted());
    player->onTouchedGround.Call(0.9f);
    game.RunFrames(1);
    EXPECT_EQ(shake->GetOffset(), Platform::Vector3{}) << "shaken during the countdown";
    ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
    game.RunSeconds(0.5f);

    const int puffs = effects->GetPuffCount();
    player->onTouchedGround.Call(0.2f);
    EXPECT_EQ(effects->GetPuffCount(), puffs) << "a hop of 0.2 s raises no puff";
    game.RunFrames(1);
    EXPECT_EQ(shake->GetOffset(), Platform::Vector3{});
    player->onTouchedGround.Call(0.3f);
    EXPECT_EQ(effects->GetPuffCount(), puffs + 1);
    game.RunFrames(1);
    EXPECT_EQ(shake->GetOffset(), Platform::Vector3{}) << "a short flight lands without a shake";

    Platform::Transform& camera = shake->GetTransform();
    const Platform::Vector3 framed = camera.GetLocalPosition();
    player->onTouchedGround.Call(0.9f);
    game.RunFrames(2);
    const float nudge = shake->GetOffset().Length();
    EXPECT_GT(nudge, 0.0f) << "a hard landing shakes";
    EXPECT_LT(nudge, 0.2f) << "a small shake";
    game.RunSeconds(0.4f);
    EXPECT_EQ(shake->GetOffset(), Platform::Vector3{}) << "a short shake";
    EXPECT_LT((camera.GetLocalPosition() - framed).Length(), 1e-4f) << "the framing is back where it was";
}

}  // namespace
