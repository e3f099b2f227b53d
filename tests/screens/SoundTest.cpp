/*
 * Listens to what the game plays, using the harness's record of played sounds and the state of the
 * continuous hum. Two tests follow a whole attempt to a win or a loss through one shared helper,
 * and another runs a race with sound switched off. The rest raise landings, call the hum's
 * formulas or flip the sound switch directly. The record is cleared just before the part under
 * test where exact counts matter, so earlier sounds don't enter them.
 */
#include "game/services/SoundManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "ScreenTestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Velomire::SoundManager;

class SoundTest : public ScreenTesting::ScreenTestGame {
protected:
    // Bound without an object, so it has to be static and its counter too.
    static void OnCoin(Quarnix::Core::Base*) { ++coinsPicked; }

    /// The names played, in order, that are one of `names`.
    std::vector<std::string> Played(std::initializer_list<const char*> names) {
        std::vector<std::string> out;
        for (const auto& p : game.GetAudio().GetPlayed()) {
            for (const char* n : names) {
                if (p.name == n) out.push_back(p.name);
            }
        }
        return out;
    }

    /// One attempt from the start screen to `won`'s result, listening all the way.
    void PlayListening(bool won) {
        Launch();
        // The counter is shared by the tests of this program, so each attempt starts it from zero.
        coinsPicked = 0;
        Quarnix::Events::CoinPickUp += Quarnix::Callback<Quarnix::Core::Base*>::Bind<&SoundTest::OnCoin>();
        WaitForStartScreen();
        EXPECT_EQ(SoundManager::GetHum().GetVolume(), 0.0f) << "the start screen hums";
        // Drops whatever the launch and start screen played; the counts below begin with the
        // touch.
        game.GetAudio().Clear();
        TouchToStart();
        WaitForRace();
        EXPECT_EQ(Played({"countdown_beat", "go"}),
                  (std::vector<std::string>{"countdown_beat", "countdown_beat", "countdown_beat", "go"}));
        // The hum depends on the wheel's speed, so it is given time to build up after the start.
        ASSERT_TRUE(game.RunUntil([] { return SoundManager::GetHum().GetVolume() > 0.05f; }, 5.0f))
            << "the race does not hum";
        EXPECT_GT(SoundManager::GetHum().GetFrequency(), 50.0f);
        FinishRace(won);
        // Both phrases are counted for either result, so playing the wrong one as well as the
        // right one fails.
        EXPECT_EQ(game.GetAudio().Count("win"), won ? 1 : 0);
        EXPECT_EQ(game.GetAudio().Count("loss"), won ? 0 : 1);
        // Compares sounds with pick-up events, so it holds however many coins the race happens to
        // yield.
        EXPECT_EQ(game.GetAudio().Count("coin"), coinsPicked);
        EXPECT_EQ(Played({"countdown_beat", "go"}).size(), 4u) << "coins or landings counted as countdown beats";
        game.RunFrames(2);
        EXPECT_EQ(SoundManager::GetHum().GetVolume(), 0.0f) << "the hum outlasts the race";
    }

    static inline int coinsPicked = 0;
};

TEST_F(SoundTest, ACountdownBeatsThreeTimesThenGoesARaceHumsAndAWinHasItsFanfare) { PlayListening(true); }

TEST_F(SoundTest, ALostRaceEndsOnItsFallingPhrase) { PlayListening(false); }

TEST_F(SoundTest, WithSoundSwitchedOffNothingSoundsAndTheRaceIsSilent) {
    // Stored before the launch, so the game starts up with sound already off.
    game.GetSettings().SetInt(std::string(SoundManager::SoundKey), 0);
    Launch();
    WaitForStartScreen();
    TouchToStart();
    WaitForRace();
    float loudestHum = 0.0f;
    game.RunUntil(
        [&] {
            // Keeps the peak over the whole race; a look at the end alone would miss a hum that
            // came and went.
            loudestHum = std::max(loudestHum, SoundManager::GetHum().GetVolume());
            return Velomire::GameManager::IsGameSucceed() || Velomire::GameManager::IsGameLosed();
        },
        kLongestRace);
    // Nothing was cleared since the launch, so the start screen and countdown have to be silent as
    // well.
    EXPECT_TRUE(game.GetAudio().GetPlayed().empty()) << game.GetAudio().GetPlayed().front().name << " played";
    EXPECT_EQ(loudestHum, 0.0f);
}

TEST_F(SoundTest, ALandingThumpsOnlyAfterALongFlightAndLouderTheLongerItFlew) {
    Launch();
    WaitForStartScreen();
    game.RunFrames(1);
    Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
    ASSERT_NE(player, nullptr);
    game.GetAudio().Clear();
    // Raises the landing event by hand with a chosen flight time. 0.2 must stay silent and 0.3
    // must sound, so the threshold lies between them.
    player->onTouchedGround.Call(0.2f);
    EXPECT_EQ(game.GetAudio().Count("landing"), 0) << "a hop thumps";
    player->onTouchedGround.Call(0.3f);
    player->onTouchedGround.Call(0.8f);
    // Stops here unless there are two entries, as the comparison below indexes both.
    ASSERT_EQ(game.GetAudio().Count("landing"), 2);
    EXPECT_LT(game.GetAudio().GetPlayed()[0].volume, game.GetAudio().GetPlayed()[1].volume);
}

TEST_F(SoundTest, TheHumRisesWithTheWheelsSpeedAndFallsAsTheWheelGrows) {
    struct Case {
        float speed;
        float radius;
    };
    // Each case is faster or smaller than the one before it, so its hum must be higher.
    const Case rising[] = {{0.0f, 1.0f}, {5.0f, 1.0f}, {5.0f, 0.5f}, {15.0f, 0.5f}, {22.0f, 0.35f}};
    float previous = 0.0f;
    // Speed over radius gives the turning rate of a rolling wheel: 0, 5, 10, 30 and about 63
    // radians per second for the five cases. The third differs from the second in radius alone.
    for (const Case& c : rising) {
        const float hz = SoundManager::HumFrequency(c.speed, c.radius);
        EXPECT_GT(hz, previous) << c.speed << " m/s on a " << c.radius << " m wheel";
        // The hum stays within 40 to 400 Hz, even for a wheel at rest; silence at rest comes from
        // the volume, checked below.
        EXPECT_GE(hz, 40.0f);
        EXPECT_LE(hz, 400.0f);
        previous = hz;
    }
    EXPECT_EQ(SoundManager::HumVolume(0.0f, true), 0.0f) << "a wheel standing still hums";
    // The flag tells whether the wheel is on the ground.
    EXPECT_LT(SoundManager::HumVolume(10.0f, false), SoundManager::HumVolume(10.0f, true))
        << "a wheel in the air rolls as loud as on the road";
}

TEST_F(SoundTest, SoundIsOnForAFreshInstallAndTheSwitchStoresItsIntAndClicksWhenSwitchedOn) {
    Launch();
    EXPECT_TRUE(SoundManager::IsSoundEnabled());
    game.GetAudio().Clear();
    SoundManager::ToggleSound();
    // The fallback of -1 is neither on nor off, so a switch that stored nothing would show up
    // here.
    EXPECT_EQ(game.GetSettings().GetInt(std::string(SoundManager::SoundKey), -1), 0);
    EXPECT_EQ(game.GetAudio().Count("click"), 0) << "switching off clicks";
    game.RunFrames(1);
    SoundManager::ToggleSound();
    EXPECT_EQ(game.GetSettings().GetInt(std::string(SoundManager::SoundKey), -1), 1);
    EXPECT_EQ(game.GetAudio().Count("click"), 1) << "switching on confirms itself";
    // Any stored value but 1 is off, and the next switch turns sound on.
    game.GetSettings().SetInt(std::string(SoundManager::SoundKey), 7);
    // The value written behind the manager's back counts at once, without a new launch.
    EXPECT_FALSE(SoundManager::IsSoundEnabled());
    // The switch goes by whether sound counts as on, not by the number itself: 7 is off, so it
    // turns on.
    SoundManager::ToggleSound();
    EXPECT_TRUE(SoundManager::IsSoundEnabled());
}

}  // namespace
