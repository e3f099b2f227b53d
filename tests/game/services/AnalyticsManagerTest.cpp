#include "game/flow/GameManager.h"
#include "game/levels/GenerationManager.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsManager.h"
#include "game/race/ProgressManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "framework/events/Events.h"

#include "platform/analytics/RecordingAnalytics.h"
#include "platform/storage/PlayerSettings.h"

#include "../levels/TrackTestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

// Readable failures: the event, then each parameter with its type.
void PrintTo(const AnalyticsParameter& p, std::ostream* os) {
    *os << p.key << "=";
    if (const auto* i = std::get_if<std::int32_t>(&p.value)) {
        *os << "int " << *i;
    } else {
        *os << "string \"" << std::get<std::string>(p.value) << "\"";
    }
}

void PrintTo(const RecordingAnalytics::Call& call, std::ostream* os) {
    if (call.kind == RecordingAnalytics::Call::Kind::Flush) {
        *os << "Flush";
        return;
    }
    *os << "Report " << call.name << " " << testing::PrintToString(call.params);
}

}  // namespace Platform

namespace {

using Platform::AnalyticsParameters;
using Platform::PlayerSettings;
using Platform::RecordingAnalytics;
using Quarnix::Events;
using Velomire::AnalyticsManager;
using Call = RecordingAnalytics::Call;

AnalyticsParameters Base(int number, int count, int loop) {
    return {{"level_number", number},
            {"level_name", "level_" + std::to_string(number)},
            {"level_count", count},
            {"level_diff", std::string("normal")},
            {"level_loop", loop},
            {"level_random", 0},
            {"level_type", std::string("normal")}};
}

AnalyticsParameters Finish(AnalyticsParameters base, const char* result, int time, int progress) {
    base.push_back({"result", std::string(result)});
    base.push_back({"time", time});
    base.push_back({"progress", progress});
    base.push_back({"continue", 0});
    return base;
}

const Call FlushCall{Call::Kind::Flush, {}, {}};

/// The referee, the level counter and race progress of a real scene on a 100 m level, with bare
/// wheels the test places, and the analytics calls recorded.
class AnalyticsManagerTest : public TrackTesting::TrackTestScene {
protected:
    void SetUp() override {
        Platform::AnalyticsClient::Set(&analytics);
        Platform::SceneObject& managers = scene.CreateObject("Managers");
        managers.AddComponent<Velomire::GameManager>();
        managers.AddComponent<Velomire::LevelsManager>();
        auto& generation = managers.AddComponent<Velomire::GenerationManager>();
        auto level = std::make_unique<Velomire::Level>();
        generation.levels.push_back(level.get());
        scene.GetResources().AddAsset(std::move(level));
        // An empty level ends at the generator's offset.
        generation.offset = {100.0f, 0.0f, 0.0f};
        Events::PreReset.Call();

        player = &scene.CreateObject("Player").AddComponent<Velomire::Character>();
        opponent = &scene.CreateObject("Opponent").AddComponent<Velomire::Character>();
        Platform::SceneObject& drivers = scene.CreateObject("Drivers");
        drivers.SetActive(false);
        drivers.AddComponent<Velomire::PlayerManager>().player = player;
        drivers.AddComponent<Velomire::OpponentManager>().opponent = opponent;
        drivers.SetActive(true);
        managers.AddComponent<Velomire::ProgressManager>();
        manager = &scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    }

    void TearDown() override { Platform::AnalyticsClient::Set(nullptr); }

    /// The first touch, then "Go!".
    static void StartRace() {
        Events::PointerDown.Call();
        Events::RequestGameStart.Call();
    }

    /// Back to the start line behind the splash curtain; the level advances after a win.
    static void NextAttempt() { Events::RequestResetBySplash.Call(); }

    /// One frame with the wheels at these x positions, so race progress reads them.
    void Place(float playerX, float opponentX) {
        player->SetPositionX(playerX);
        opponent->SetPositionX(opponentX);
        runner.RunFrames(1);
    }

    /// The value under `key` in the latest report; none when absent.
    std::optional<Platform::AnalyticsValue> Reported(const std::string& key) const {
        std::vector<Call> reports = analytics.GetReports();
        if (reports.empty()) return std::nullopt;
        for (const auto& p : reports.back().params) {
            if (p.key == key) return p.value;
        }
        return std::nullopt;
    }

    RecordingAnalytics analytics;
    AnalyticsManager* manager = nullptr;
    Velomire::Character* player = nullptr;
    Velomire::Character* opponent = nullptr;
};

TEST_F(AnalyticsManagerTest, TheFirstRaceAfterInstallationIsCountedInItsOwnStartReport) {
    StartRace();
    EXPECT_EQ(analytics.GetCalls(), (std::vector<Call>{{Call::Kind::Report, "level_start", Base(1, 1, 1)}, FlushCall}));
    EXPECT_EQ(PlayerSettings::GetInt("startCount", -1), 1);
}

TEST_F(AnalyticsManagerTest, TheLevelNumberFoldsIntoTheFifteenLevelCycle) {
    struct Case {
        int level;
        int number;
        int loop;
    };
    const std::vector<Case> cases = {{1, 1, 1}, {15, 15, 1}, {16, 1, 2}, {30, 15, 2}, {31, 1, 3}};
    // As an earlier launch left it: the counter keeps counting from there.
    PlayerSettings::SetInt("startCount", 41);
    int count = 41;
    for (const Case& c : cases) {
        PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, c.level - 1);
        analytics.Clear();
        StartRace();
        ++count;
        EXPECT_EQ(analytics.GetCalls(),
                  (std::vector<Call>{{Call::Kind::Report, "level_start", Base(c.number, count, c.loop)}, FlushCall}))
            << "level " << c.level;
        NextAttempt();
    }
    EXPECT_EQ(PlayerSettings::GetInt("startCount", -1), 46);
}

// The stored counters stop at the largest int instead of wrapping negative, and a stored level
// that is out of place (an edited or damaged file) still shows as a level from 1 up.
TEST_F(AnalyticsManagerTest, CountersStopAtTheLargestIntAndTheLevelShownStaysPositive) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        int levelsWon;
        int startCount;
        int levelBefore;
        int countReported;
        int levelAfterWin;
    };
    const Case cases[] = {
        {kMax - 1, kMax - 1, kMax, kMax, kMax},
        {kMax, kMax, kMax, kMax, kMax},
        {-5, 0, 1, 1, 2},
        {std::numeric_limits<std::int32_t>::min(), 3, 1, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("levels won " + std::to_string(c.levelsWon));
        PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, c.levelsWon);
        PlayerSettings::SetInt("startCount", c.startCount);
        EXPECT_EQ(Velomire::LevelsManager::GetLevel(), c.levelBefore);
        analytics.Clear();
        StartRace();
        EXPECT_EQ(Reported("level_count"), Platform::AnalyticsValue(c.countReported));
        const auto number = Reported("level_number");
        ASSERT_TRUE(number && std::holds_alternative<std::int32_t>(*number));
        EXPECT_GE(std::get<std::int32_t>(*number), 1);
        EXPECT_LE(std::get<std::int32_t>(*number), 15);
        Place(60.0f, 40.0f);
        Events::RequestGameSuccess.Call();
        NextAttempt();
        EXPECT_EQ(Velomire::LevelsManager::GetLevel(), c.levelAfterWin);
    }
}

TEST_F(AnalyticsManagerTest, AWinReportsTheBaseThenResultTimeProgressAndContinue) {
    PlayerSettings::SetInt(Velomire::LevelsManager::LevelKey, 6);
    PlayerSettings::SetInt("startCount", 9);
    StartRace();
    Place(60.0f, 40.0f);
    runner.RunSeconds(12.9f);
    Events::RequestGameSuccess.Call();
    EXPECT_EQ(analytics.GetCalls(),
              (std::vector<Call>{{Call::Kind::Report, "level_start", Base(7, 10, 1)},
                                 FlushCall,
                                 {Call::Kind::Report, "level_finish", Finish(Base(7, 10, 1), "win", 12, 100)},
                                 FlushCall}));
}

TEST_F(AnalyticsManagerTest, ALossReportsTheOpponentsProgressTruncatedTowardsZero) {
    struct Case {
        float opponentX;
        int progress;
    };
    // 101 is the loss the game produces (the opponent crossed first); the others show the rounding.
    const std::vector<Case> cases = {{101.0f, 100}, {98.7f, 98}, {99.99f, 99}, {50.5f, 50}, {-0.5f, 0}};
    int count = 0;
    for (const Case& c : cases) {
        analytics.Clear();
        StartRace();
        Place(10.0f, c.opponentX);
        Events::RequestGameLose.Call();
        ++count;
        // One frame per race so far: the summed racing time is still under a second.
        EXPECT_EQ(
            analytics.GetCalls(),
            (std::vector<Call>{{Call::Kind::Report, "level_start", Base(1, count, 1)},
                               FlushCall,
                               {Call::Kind::Report, "level_finish", Finish(Base(1, count, 1), "lose", 0, c.progress)},
                               FlushCall}))
            << "opponent at x = " << c.opponentX;
        NextAttempt();
    }
}

TEST_F(AnalyticsManagerTest, RacingTimeGrowsOnlyDuringRacesAndAddsUpAcrossThem) {
    Events::PointerDown.Call();
    runner.RunSeconds(2.0f);  // the countdown
    Events::RequestGameStart.Call();
    runner.RunSeconds(3.5f);
    Events::RequestGameSuccess.Call();
    runner.RunSeconds(2.0f);  // the success screen
    EXPECT_EQ(Reported("time"), Platform::AnalyticsValue(3));

    NextAttempt();
    runner.RunSeconds(1.0f);  // the start screen
    Events::PointerDown.Call();
    runner.RunSeconds(1.0f);
    Events::RequestGameStart.Call();
    runner.RunSeconds(2.25f);
    // Slow motion counts game time, not real time: 2 s at half speed add 1 s.
    scene.GetTime().timeScale = 0.5f;
    runner.RunSeconds(2.0f);
    scene.GetTime().timeScale = 1.0f;
    Events::RequestGameLose.Call();
    runner.RunSeconds(1.0f);
    // 3.5 s of the first race and 3.25 s of the second.
    EXPECT_EQ(Reported("time"), Platform::AnalyticsValue(6));
    EXPECT_NEAR(manager->elapsedTime, 6.75f, 0.01f);
}

TEST_F(AnalyticsManagerTest, DestroyedItNoLongerListensOrReports) {
    const int started = Events::GameStarted.GetSubscriberCount();
    const int losed = Events::GameLosed.GetSubscriberCount();
    const int succeed = Events::GameSucceed.GetSubscriberCount();
    scene.Destroy(manager->GetObject());
    runner.RunFrames(1);
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), started - 1);
    EXPECT_EQ(Events::GameLosed.GetSubscriberCount(), losed - 1);
    EXPECT_EQ(Events::GameSucceed.GetSubscriberCount(), succeed - 1);
    StartRace();
    Events::RequestGameSuccess.Call();
    EXPECT_TRUE(analytics.GetCalls().empty());
    EXPECT_FALSE(PlayerSettings::HasKey("startCount"));
}

}  // namespace
