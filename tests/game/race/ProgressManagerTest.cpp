/*
 * Checks who is announced at the finish and how far each wheel has come, by placing two wheels by
 * hand and running single frames. SetUp builds a level of known length, the two wheels and their
 * managers. Each race then goes through Events::Reset, Events::GameStarted and a series of Frame
 * calls, while a CrossingLog listens to the finish events. ProgressManager is read through static
 * functions, so its state outlives a single race and has to be cleared by Reset.
 */
#include "game/levels/GenerationManager.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsManager.h"
#include "game/race/ProgressManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "../levels/TrackTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Quarnix::Callback;
using Quarnix::Events;
using Velomire::Character;
using Velomire::GenerationManager;
using Velomire::ProgressManager;

/// Writes down each crossing with what IsPlayerFirst() said while it was announced.
class CrossingLog {
public:
    // Subscribes with its own address, so a log must stay where it was created.
    CrossingLog() {
        Events::PlayerReachedFinish += Callback<>::Bind<&CrossingLog::OnPlayer>(this);
        Events::OpponentReachedFinish += Callback<>::Bind<&CrossingLog::OnOpponent>(this);
    }
    // The events are shared by the whole program, so a binding left behind would call into a
    // destroyed log. Each removal has to name the same method and object as the subscription.
    ~CrossingLog() {
        Events::PlayerReachedFinish -= Callback<>::Bind<&CrossingLog::OnPlayer>(this);
        Events::OpponentReachedFinish -= Callback<>::Bind<&CrossingLog::OnOpponent>(this);
    }

    std::vector<std::string> lines;

private:
    void OnPlayer() {
        // Asked inside the handler, so the winner must already be settled when the event is
        // raised, not just afterwards.
        lines.push_back(std::string("player") + (ProgressManager::IsPlayerFirst() ? " first" : " second"));
    }
    void OnOpponent() {
        lines.push_back(std::string("opponent") + (ProgressManager::IsPlayerFirst() ? " player first" : ""));
    }
};

/// Both wheels as bare characters whose x the test sets, on a level 100 m long.
class ProgressManagerTest : public TrackTesting::TrackTestScene {
protected:
    void SetUp() override {
        Platform::SceneObject& managers = scene.CreateObject("Managers");
        managers.AddComponent<Velomire::LevelsManager>();
        generation = &managers.AddComponent<GenerationManager>();
        auto level = std::make_unique<Velomire::Level>();
        // The generator gets a plain pointer, taken before the move below hands the level itself
        // over to the resources.
        generation->levels.push_back(level.get());
        scene.GetResources().AddAsset(std::move(level));
        SetLevelLength(100.0f);

        player = &scene.CreateObject("Player").AddComponent<Character>();
        opponent = &scene.CreateObject("Opponent").AddComponent<Character>();
        // Switched off while the wheels are assigned, as an editor-saved scene would be loaded.
        Platform::SceneObject& drivers = scene.CreateObject("Drivers");
        drivers.SetActive(false);
        drivers.AddComponent<Velomire::PlayerManager>().player = player;
        drivers.AddComponent<Velomire::OpponentManager>().opponent = opponent;
        drivers.SetActive(true);
        // Comes last, when the level and both wheels are in place.
        managers.AddComponent<ProgressManager>();
    }

    /// An empty level ends at the generator's offset, so the offset sets the level length.
    void SetLevelLength(float length) {
        generation->offset = {length, 0.0f, 0.0f};
        // Raised after the offset is written, as listeners would otherwise still see the old
        // length.
        Events::PreReset.Call();
    }

    // Both wheels are placed before the one frame runs, so a single update sees them together.
    // That is what makes a tie possible.
    void Frame(float playerX, float opponentX) {
        player->SetPositionX(playerX);
        opponent->SetPositionX(opponentX);
        runner.RunFrames(1);
    }

    GenerationManager* generation = nullptr;
    Character* player = nullptr;
    Character* opponent = nullptr;
};

// Each frame is a pair of the player's x and the opponent's x. The remaining fields hold the
// expected announcements and the state after the last frame.
struct Race {
    const char* name;
    std::vector<std::pair<float, float>> frames;
    std::vector<std::string> crossings;
    float playerProgress;
    float opponentProgress;
    bool playerFirst;
};

TEST_F(ProgressManagerTest, TheWheelThatCrossesFirstIsAnnouncedFirstAndTheTieGoesToThePlayer) {
    // On 100 m, x 50 is progress 0.5. Standing at exactly 100 gives 1.0 but is no crossing; the
    // wheel has to be past the end. Once the player crosses first, the opponent is no longer
    // followed: its progress stays at 0.4 from the frame before, and its own crossing at 101 is
    // not announced. When the opponent wins, the player is still followed, to 0.95 or on to second
    // place. Progress is capped at 1 but may be negative, as x -10 gives -0.1.
    const std::vector<Race> races = {
        {"player first", {{50, 40}, {101, 99}, {102, 101}, {103, 102}}, {"player first"}, 1.0f, 0.4f, true},
        {"both past in one frame", {{50, 50}, {101, 105}}, {"player first"}, 1.0f, 0.5f, true},
        {"exactly at the end", {{100, 100}, {100, 100}}, {}, 1.0f, 1.0f, false},
        {"opponent first", {{50, 60}, {90, 101}, {95, 110}}, {"opponent"}, 0.95f, 1.0f, false},
        {"opponent first then player",
         {{50, 60}, {90, 101}, {95, 110}, {101, 120}, {130, 130}},
         {"opponent", "player second"},
         1.0f,
         1.0f,
         false},
        {"behind the start", {{-10, 20}}, {}, -0.1f, 0.2f, false},
    };
    for (const Race& race : races) {
        CrossingLog log;
        // Clears what the previous race left behind. The log already listens, so an announcement
        // made by the reset itself would show up in the comparison.
        Events::Reset.Call();
        EXPECT_EQ(ProgressManager::GetPlayerProgress(), 0.0f) << race.name;
        EXPECT_EQ(ProgressManager::GetOpponentProgress(), 0.0f) << race.name;
        EXPECT_FALSE(ProgressManager::IsPlayerFirst()) << race.name;
        Events::GameStarted.Call();
        for (auto [p, o] : race.frames) Frame(p, o);
        EXPECT_EQ(log.lines, race.crossings) << race.name;
        EXPECT_FLOAT_EQ(ProgressManager::GetPlayerProgress(), race.playerProgress) << race.name;
        EXPECT_FLOAT_EQ(ProgressManager::GetOpponentProgress(), race.opponentProgress) << race.name;
        EXPECT_EQ(ProgressManager::IsPlayerFirst(), race.playerFirst) << race.name;
    }
}

TEST_F(ProgressManagerTest, NothingIsWatchedBeforeTheFirstResetAndAResetMidRaceRaisesNothing) {
    CrossingLog log;
    Frame(150, 150);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ProgressManager::GetPlayerProgress(), 0.0f);
    EXPECT_FALSE(ProgressManager::IsPlayerFirst());

    Events::Reset.Call();
    Events::GameStarted.Call();
    Frame(30, 20);
    EXPECT_FLOAT_EQ(ProgressManager::GetPlayerProgress(), 0.3f);
    Events::Reset.Call();
    EXPECT_EQ(ProgressManager::GetPlayerProgress(), 0.0f);
    EXPECT_EQ(ProgressManager::GetOpponentProgress(), 0.0f);
    // No GameStarted came after the reset, so even two wheels well past the end go unnoticed.
    Frame(150, 150);
    EXPECT_TRUE(log.lines.empty()) << "idle watches nobody";
    EXPECT_EQ(ProgressManager::GetPlayerProgress(), 0.0f);
}

TEST_F(ProgressManagerTest, TheRaceCapturesTheLengthOnEachStartButTheChaseAfterTheOpponentReadsItAfresh) {
    CrossingLog log;
    Events::Reset.Call();
    Events::GameStarted.Call();
    SetLevelLength(200.0f);
    // The race started on 100 m, so 150 is past the end. Read against the new 200 m it would be
    // 0.75 and no crossing.
    Frame(150, 20);
    EXPECT_EQ(log.lines, std::vector<std::string>{"player first"}) << "the length captured at the start holds";

    Events::Reset.Call();
    log.lines.clear();
    Events::GameStarted.Call();
    SetLevelLength(300.0f);
    // The first start took 200 m, this one takes 300. The player at 150 therefore stands at 0.5,
    // where the older length would give 0.75.
    Events::GameStarted.Call();
    Frame(150, 20);
    EXPECT_FLOAT_EQ(ProgressManager::GetPlayerProgress(), 0.5f) << "a repeated start re-captures the length";
    Frame(150, 301);
    EXPECT_EQ(log.lines, std::vector<std::string>{"opponent"});

    SetLevelLength(600.0f);
    // 450 / 600 gives 0.75. Against the 300 m captured at the start, 450 would be a crossing,
    // which the unchanged line count below rules out.
    Frame(450, 300);
    EXPECT_FLOAT_EQ(ProgressManager::GetPlayerProgress(), 0.75f) << "after the opponent's crossing L is read anew";
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
