/*
 * Runs the whole game in a test harness and checks the dust, landing puffs, camera shake and coin
 * sparkles of a race. The fixture waits for the start screen, then looks up the player, its
 * effects and the camera's shake, which the tests read between stretches of simulated time.
 * Landings are not flown: a test calls the player's onTouchedGround with a flight time. The coin
 * test listens to a global event through PickUps, whose static lists outlive a test.
 */
#include "game/camera/CameraShake.h"
#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/Coin.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/RaceEffects.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    // Taps the start screen and runs the game through the countdown, allowing six seconds for it.
    void StartRace() {
        game.Tap(540.0f, 960.0f);
        ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
    }

    /// Dust particles per second over `seconds` of rolling at `scale`.
    float DustRate(float scale, float seconds) {
        player->SetWheelScale(scale);
        // Lets the wheel settle at its new size first. Counting only after this wait keeps dust
        // from the change out of the rate: 40 before and 52 after two seconds gives 6 per second.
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
    // Guards the check below: were the race already on, a still camera would say nothing about the
    // countdown. The 0.9 s flight is the same one that must shake the camera later on.
    ASSERT_FALSE(Velomire::GameManager::IsGameStarted());
    player->onTouchedGround.Call(0.9f);
    game.RunFrames(1);
    EXPECT_EQ(shake->GetOffset(), Platform::Vector3{}) << "shaken during the countdown";
    ASSERT_TRUE(game.RunUntil([] { return Velomire::GameManager::IsGameStarted(); }, 6.0f));
    game.RunSeconds(0.5f);

    // Counted afresh here, so puffs from the countdown call do not matter. The count is read right
    // after each call, with no frame between, so a puff has to be counted inside the call itself.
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

// Where and when the player's wheel picks up coins, in world metres and game seconds.
struct PickUps {
    // Static because the callback binds a plain function at compile time, so what it records is
    // static too. Position and time are pushed together: at[i] and when[i] belong to one pick-up.
    static void Note(Quarnix::Core::Base* coin) {
        if (!coin || !scene) return;
        at.push_back(coin->GetTransform().GetPosition());
        when.push_back(scene->GetTime().time);
    }
    static inline Platform::Scene* scene = nullptr;
    static inline std::vector<Platform::Vector3> at;
    static inline std::vector<double> when;
};

TEST_F(RaceEffectsTest, ACoinPickUpSparklesOnScreenWhereTheCoinWasAndIsGoneWithinHalfASecond) {
    PickUps::scene = &game.GetScene();
    PickUps::at.clear();
    PickUps::when.clear();
    const auto note = Quarnix::Callback<Quarnix::Core::Base*>::Bind<&PickUps::Note>();
    Quarnix::Events::CoinPickUp += note;
    StartRace();
    const bool picked = game.RunUntil([] { return !PickUps::at.empty(); }, 40.0f);
    ASSERT_TRUE(picked) << "the player picked up no coin";
    ASSERT_NE(effects->sparkle, nullptr);
    const Platform::ParticleSystem& sparkle = *effects->sparkle;
    // Copies, since the lists may move their elements as later coins are added during the runs
    // below.
    const Platform::Vector3 coin = PickUps::at.front();
    const double pickedAt = PickUps::when.front();

    // Every spark of the first burst is still within reach of the coin a tenth of a second on, and
    // on screen.
    game.RunSeconds(0.1f);
    const Platform::Camera* camera = Platform::Camera::FindMain(game.GetScene());
    ASSERT_NE(camera, nullptr);
    const float sinceFirst = static_cast<float>(game.GetScene().GetTime().time - pickedAt);
    int first = 0;
    for (const Platform::ParticleSystem::Particle& p : sparkle.GetParticles()) {
        // Skips sparks too young to be from the first coin, with 0.02 s of slack. At 0.10 s since
        // the pick-up a spark aged 0.09 counts and one aged 0.07 does not.
        if (p.age + 0.02f < sinceFirst) continue;
        ++first;
        EXPECT_LT((p.position - coin).Length(), 1.0f) << "a spark far from the coin";
        const Platform::Vector3 v = camera->WorldToViewportPoint(p.position);
        EXPECT_TRUE(v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) << "a spark off screen";
    }
    // Without this, a burst of no sparks would pass the loop above.
    EXPECT_GE(first, 8) << "too few sparks for a pick-up";

    // Half a second after, none of them is left (later pick-ups make sparks of their own).
    game.RunSeconds(0.5f);
    const float later = static_cast<float>(game.GetScene().GetTime().time - pickedAt);
    // The same age test turned round: at 0.60 s a spark aged 0.59 is from the first coin, one aged
    // 0.30 from a later one.
    const auto fromFirst = std::count_if(sparkle.GetParticles().begin(), sparkle.GetParticles().end(),
                                         [&](const auto& p) { return p.age + 0.02f >= later; });
    EXPECT_EQ(fromFirst, 0) << "sparks of the first pick-up linger";
    Quarnix::Events::CoinPickUp -= note;
}

}  // namespace
