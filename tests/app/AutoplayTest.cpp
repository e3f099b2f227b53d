/*
 * Runs the game headless with a bot at the wheel and checks the bot from outside, through a hook
 * called after each frame. One test compares what the bot can see with what the camera shows, one
 * measures how fast its finger moves the wheel's scale, and one compares its recorded trace with
 * the game's own values. The hook collects samples or checks during play; the remaining checks run
 * once Play has returned.
 */
#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/levels/GenerationManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/render/Camera.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Velomire::App::Autoplay;
using Velomire::App::BotStrategy;
using Velomire::App::BotView;

/// The real game, headless, with the bot playing level 1 from a fresh player folder.
class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Class-level state outlives a runtime, so it is reset before one is created here and
        // again after it is destroyed in TearDown.
        Velomire::UI::ResetClassState();
        // Process id and test name together keep tests running in parallel out of each other's
        // player folders.
        folder = fs::path(::testing::TempDir()) / ("velomire-autoplay-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would hold saved progress, and
        // the player would no longer be fresh.
        fs::remove_all(folder);
        Velomire::App::Options options;
        options.headless = true;
        options.dataDir = folder.string();
        options.seed = 1;
        if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
        runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        std::string error;
        ASSERT_TRUE(runtime->Start(error)) << error;
        out = std::tmpfile();
        ASSERT_NE(out, nullptr);
    }
    // Also runs when SetUp stops at a failed assertion, which is why the output file may still be
    // null. The runtime goes before the folder it was given as its data directory.
    void TearDown() override {
        if (out) std::fclose(out);
        runtime.reset();
        Velomire::UI::ResetClassState();
        fs::remove_all(folder);
    }

    /// Game seconds since the scene started.
    double Now() { return runtime->GetScene().GetTime().time; }

    fs::path folder;
    std::unique_ptr<Velomire::App::GameRuntime> runtime;
    std::FILE* out = nullptr;
};

TEST_F(AutoplayTest, TheBotReadsOnlyTheRoadTheLiveCameraShows) {
    Autoplay bot(*runtime, BotStrategy::Create("smart", 1));
    double raceFrom = -1.0;
    bool checked = false;
    // Returns true while it waits and false once its checks are done, so this test relies on the
    // checked flag and not on Play's result.
    bot.SetAfterFrame([&]() {
        const BotView view = bot.CurrentView();
        if (view.playerX < 60.0f) return true;
        // Set once, on the first frame at or past 60; the negative value marks it as not yet
        // taken.
        if (raceFrom < 0.0) raceFrom = Now();
        // Past the start, once the race framing has settled.
        if (Now() - raceFrom < 0.5) return true;
        const float ahead = view.viewAheadX - view.playerX;
        EXPECT_GT(ahead, 3.0f);
        EXPECT_LT(ahead, 60.0f);
        const float length = Velomire::GenerationManager::GetLevelLength();
        // Guards the hidden-road check below: if the track ended within 5 of the screen's edge, a
        // negative answer there could mean no road instead of unseen road.
        EXPECT_LT(view.viewAheadX + 5.0f, length) << "the test needs road beyond the screen's edge";
        // A negative scale stands for road the bot cannot see, while 0 is a valid answer, hence
        // the comparison with zero.
        EXPECT_GE(view.favouredScaleAt(view.playerX + 1.0f), 0.0f) << "the road beside the wheel is on screen";
        EXPECT_GE(view.favouredScaleAt(view.viewAheadX - 0.5f), 0.0f) << "the road at the screen's edge is on it";
        EXPECT_LT(view.favouredScaleAt(view.viewAheadX + 5.0f), 0.0f) << "the road past the screen's edge is hidden";
        EXPECT_LT(view.favouredScaleAt(view.playerX + 200.0f), 0.0f);

        // A wider lens shows more road ahead, and the bot sees it at once.
        Platform::Camera* camera = Velomire::MainCamera::Camera();
        // Fatal gtest assertions need a function returning void, so inside this hook a failed
        // expectation is followed by an explicit return.
        EXPECT_NE(camera, nullptr);
        if (!camera) return false;
        const float fov = camera->GetFieldOfView();
        camera->SetFieldOfView(fov * 1.6f);
        // Taken in the same hook call, with no frame in between, so the view has to follow the
        // camera as it is now and not a copy from the last frame.
        const BotView wide = bot.CurrentView();
        EXPECT_GT(wide.viewAheadX, view.viewAheadX + 3.0f);
        // This point lay 2 beyond the old edge and the new edge is expected at least 3 beyond it,
        // so its road must now be visible.
        EXPECT_GE(wide.favouredScaleAt(view.viewAheadX + 2.0f), 0.0f);
        camera->SetFieldOfView(fov);
        checked = true;
        return false;
    });
    bot.Play(1, out);
    // Without this the test would pass when the race never reached the checks inside the hook.
    EXPECT_TRUE(checked) << "the race never got going";
}

TEST_F(AutoplayTest, TheSmartBotsFingerTakesAtLeastAThirdOfASecondAcrossTheWholeRangeInARealRace) {
    Autoplay bot(*runtime, BotStrategy::Create("smart", 1));
    // Both lists grow together, one entry per frame, so the same index gives a scale and its time.
    std::vector<double> times;
    std::vector<float> scales;
    bot.SetAfterFrame([&]() {
        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        times.push_back(Now());
        scales.push_back(player->GetComponent<Velomire::CharacterWheelScaler>()->GetScale());
        return true;
    });
    ASSERT_TRUE(bot.Play(1, out));
    int fullSwings = 0;
    double fastestSwing = 1.0e9;
    double leftSmall = -1.0;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        // Keeps the last moment the wheel was at its smallest. If that was at 10.0 s and full size
        // is reached at 10.4 s, the swing took 0.4 s.
        if (scales[i] <= 0.001f) leftSmall = times[i];
        if (i > 0 && scales[i] >= 0.999f && scales[i - 1] < 0.999f && leftSmall >= 0.0) {
            fastestSwing = std::min(fastestSwing, times[i] - leftSmall);
        }
        // Compares each sample with the later ones less than 0.3 s away; the tiny margin keeps
        // rounding from letting in a pair exactly 0.3 s apart. At a third of a second for the full
        // range, 0.3 s covers about 0.9, which leaves room below the 0.97 limit.
        for (std::size_t j = i + 1; j < scales.size() && times[j] - times[i] < 0.3 - 1.0e-6; ++j) {
            EXPECT_LT(std::fabs(scales[j] - scales[i]), 0.97f)
                << "the wheel went from " << scales[i] << " to " << scales[j] << " in " << times[j] - times[i] << " s";
        }
        // Counts arrivals at full size, not frames spent there: the previous sample must still be
        // below it.
        if (i > 0 && scales[i] >= 0.999f && scales[i - 1] < 0.999f) ++fullSwings;
    }
    EXPECT_GE(fullSwings, 1) << "level 1 has a bridge the bot grows for";
    // Also fails when no swing from smallest to full was measured, because the starting value is
    // huge.
    EXPECT_LT(fastestSwing, 0.45) << "the finger is much slower than it means to be";
}

// The trace follows the duel from the start signal until the opponent reaches the end of the
// track, as the game itself sees it, and is written out as one CSV row per frame.
TEST_F(AutoplayTest, TheTraceFollowsTheOpponentFromTheStartUntilItReachesTheEnd) {
    Autoplay bot(*runtime, BotStrategy::Create("smart", 1));
    std::vector<Velomire::App::RaceSample> seen;
    bot.SetAfterFrame([&]() {
        Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
        Velomire::Character* opponent = Velomire::OpponentManager::GetOpponent();
        // The characters' positions are read only after the start signal, and sampling ends once
        // the opponent is past the level's length. Time is left at 0 because it is not compared
        // with the trace.
        if (Velomire::GameManager::IsGameStarted() &&
            opponent->GetPositionX() <= Velomire::GenerationManager::GetLevelLength())
            seen.push_back({0.0f, opponent->GetSpeedMutliplier(), opponent->GetPositionX() - player->GetPositionX(),
                            player->GetPositionX()});
        return true;
    });
    std::FILE* traceFile = std::tmpfile();
    ASSERT_NE(traceFile, nullptr);
    bot.SetTraceOut(traceFile);
    ASSERT_TRUE(bot.Play(1, out));
    // A reference into the bot's results, so the bot has to outlive its use. Only one level was
    // played, so the first result is the one wanted.
    const std::vector<Velomire::App::RaceSample>& trace = bot.GetResults().front().trace;

    // Fatal, because the lines below read the first element.
    ASSERT_GT(trace.size(), 600u) << "a race of half a minute or more, frame by frame";
    EXPECT_FLOAT_EQ(trace.front().time, 0.0f);
    for (std::size_t i = 1; i < trace.size(); ++i) ASSERT_GT(trace[i].time, trace[i - 1].time);
    // The bot samples after each frame, as this hook does, for as long as the opponent is short
    // of the end (or the result came first).
    ASSERT_GE(seen.size(), trace.size());
    for (std::size_t i = 0; i < trace.size(); ++i) {
        EXPECT_FLOAT_EQ(trace[i].opponentMultiplier, seen[i].opponentMultiplier) << "frame " << i;
        EXPECT_FLOAT_EQ(trace[i].gapMeters, seen[i].gapMeters) << "frame " << i;
        EXPECT_FLOAT_EQ(trace[i].playerMeters, seen[i].playerMeters) << "frame " << i;
    }

    // The file was just written through this same stream, so it has to be repositioned before
    // reading.
    std::rewind(traceFile);
    char line[128];
    ASSERT_NE(std::fgets(line, sizeof line, traceFile), nullptr);
    EXPECT_STREQ(line, "level,time,multiplier,gap,player_x\n");
    std::size_t rows = 0;
    int level = 0;
    float time = 0.0f;
    float multiplier = 0.0f;
    float gap = 0.0f;
    float playerX = 0.0f;
    while (std::fgets(line, sizeof line, traceFile)) {
        ASSERT_EQ(std::sscanf(line, "%d,%f,%f,%f,%f", &level, &time, &multiplier, &gap, &playerX), 5) << line;
        EXPECT_EQ(level, 1);
        // The values have been through decimal text, so they are compared with a tolerance instead
        // of as exact floats.
        EXPECT_NEAR(multiplier, trace[rows].opponentMultiplier, 1e-4f);
        EXPECT_NEAR(playerX, trace[rows].playerMeters, 1e-3f);
        ++rows;
    }
    // Catches a file that stops early, which the row-by-row comparison alone would not notice.
    EXPECT_EQ(rows, trace.size());
    std::fclose(traceFile);
}

}  // namespace
