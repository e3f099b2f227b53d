/*
 * Lets bots play the levels headless and checks the results they report. Each test calls Play,
 * which starts a runtime on an empty data folder, lets the named strategy make a number of
 * attempts and returns what the bot recorded. The tests then judge who won and how long the races
 * took, while ExpectSettledOnATile checks what must hold for wins and losses alike. Class-level
 * state outlives a runtime, so it is reset around each test and after a completed Play.
 */
#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Velomire::App::AttemptResult;

/// Plays the shipped levels from a fresh player folder, the way `--autoplay` does.
class ShippedContentTest : public ::testing::Test {
protected:
    void SetUp() override { Velomire::UI::ResetClassState(); }
    void TearDown() override {
        Velomire::UI::ResetClassState();
        for (const fs::path& folder : folders) fs::remove_all(folder);
    }

    std::vector<AttemptResult> Play(const std::string& strategy, int attempts) {
        // The process id keeps test processes that run side by side apart, and the folder count
        // keeps repeated calls in one test apart: the second test uses idle-0, big-1 and small-2.
        fs::path folder = fs::path(::testing::TempDir()) / ("velomire-content-" + std::to_string(::getpid()) + "-" +
                                                            strategy + "-" + std::to_string(folders.size()));
        fs::remove_all(folder);
        folders.push_back(folder);
        Velomire::App::Options options;
        options.headless = true;
        options.dataDir = folder.string();
        options.seed = 1;
        if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
        std::vector<AttemptResult> results;
        {
            // The inner block ends the bot and the runtime before the class-level reset below, so
            // the results must be copied out inside it.
            Velomire::App::GameRuntime runtime(options);
            std::string error;
            if (!runtime.Start(error)) {
                ADD_FAILURE() << error;
                return results;
            }
            Velomire::App::Autoplay bot(runtime, Velomire::App::BotStrategy::Create(strategy, *options.seed));
            std::FILE* out = std::tmpfile();
            if (!out) {
                ADD_FAILURE() << "no temporary file for the bot's report";
                return results;
            }
            EXPECT_TRUE(bot.Play(attempts, out)) << strategy << " did not finish every attempt in time";
            std::fclose(out);
            results = bot.GetResults();
        }
        Velomire::UI::ResetClassState();
        return results;
    }

    /// Every attempt ends at rest on a tile, and the level's coins are that tile's plus the pick-ups.
    static void ExpectSettledOnATile(const AttemptResult& r, const std::string& who) {
        EXPECT_GE(r.tile, 0) << who << " level " << r.level;
        EXPECT_LE(r.tile, 20) << who << " level " << r.level;
        // The tile index sets the smallest possible sum: tile 0 gives 600 and tile 20 gives 1600.
        // Pick-ups only add to it, so there is no upper bound to check.
        EXPECT_GE(r.coinsOnLevel, 600 + 50 * r.tile) << who << " level " << r.level;
        EXPECT_LT(r.raceTime, Velomire::App::Autoplay::kMaxRaceSeconds) << who << " level " << r.level;
        // A loser was behind when the opponent crossed; a winner crossed first, at worst level with
        // an opponent that crossed in the same frame.
        ASSERT_TRUE(r.leadMeters.has_value()) << who << " level " << r.level;
        if (r.won) {
            EXPECT_GT(*r.leadMeters, -1.0) << who << " level " << r.level;
        } else {
            EXPECT_LT(*r.leadMeters, 0.0) << who << " level " << r.level;
        }
        // The optional must hold a value before it is read. A failed ASSERT returns from this
        // helper only, and the calling test goes on.
        ASSERT_TRUE(r.crossSpeed.has_value()) << who << " level " << r.level;
        EXPECT_GT(*r.crossSpeed, 1.0) << who << " level " << r.level;
    }

    std::vector<fs::path> folders;
};

TEST_F(ShippedContentTest, ReadingTheRoadWinsTheFirstLevelsInRacesOfTwentyToSixtySeconds) {
    const std::vector<AttemptResult> results = Play("smart", 3);
    ASSERT_EQ(results.size(), 3u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const AttemptResult& r = results[i];
        EXPECT_EQ(r.level, static_cast<int>(i) + 1);
        EXPECT_TRUE(r.won) << "level " << r.level << " lost by the bot that sizes the wheel for the road";
        EXPECT_GE(r.raceTime, 20.0) << "level " << r.level;
        EXPECT_LE(r.raceTime, 60.0) << "level " << r.level;
        ExpectSettledOnATile(r, "smart");
    }
}

TEST_F(ShippedContentTest, NoSingleWheelSizeWinsTheFirstLevel) {
    // Every strategy gets a folder of its own from Play, so each one starts at level 1.
    for (const char* strategy : {"idle", "big", "small"}) {
        const std::vector<AttemptResult> results = Play(strategy, 1);
        ASSERT_EQ(results.size(), 1u) << strategy;
        EXPECT_FALSE(results[0].won) << strategy << " won level 1 without ever changing size";
        ExpectSettledOnATile(results[0], strategy);
    }
}

}  // namespace
