/*
 * Plays every level in the table with four bots in a headless game and checks that the outcomes
 * keep to the balance targets. SetUp plays all the attempts and files them by bot name in level
 * order, so index i holds level i + 1; the test body then only reads those results. Each attempt
 * has its own runtime and in-memory store, and the class state shared across the process is reset
 * around it, so no attempt starts from what another left behind.
 */
#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "platform/storage/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Velomire::App::AttemptResult;

// The difficulty check further down compares fixed index ranges, 0 to 5 and 10 to 15, so a new
// level count means changing those as well as the win targets.
constexpr int kLevels = 15;
// These names choose the strategy and are also the keys of `results`; the checks look up the same
// spellings, and a misspelt key would quietly yield an empty list.
constexpr const char* kBots[] = {"smart", "idle", "big", "small"};

/// Each bot plays each shipped level once, each time as a new player who has just reached that
/// level, the way scripts/balance-report does for one seed.
class ShippedBalanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Velomire::UI::ResetClassState();
        for (const char* bot : kBots) {
            for (int level = 1; level <= kLevels; ++level) results[bot].push_back(PlayLevel(bot, level));
        }
        Velomire::UI::ResetClassState();
    }

    static AttemptResult PlayLevel(const std::string& bot, int level) {
        AttemptResult failed;
        // A negative level matches no real one, so an attempt that yields no result is caught by
        // the level check at the end of this method.
        failed.level = -level;
        Velomire::App::Options options;
        options.headless = true;
        // A fixed seed keeps the attempts repeatable. It must be set, because the bot's strategy
        // is created from the same value below.
        options.seed = 1;
        if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
        Platform::MemorySettingsStore store;
        // The stored level counts levels won.
        store.SetInt("level", level - 1);
        AttemptResult result = failed;
        {
            // The inner scope ends the bot and the runtime before the class state is reset. The
            // store is declared outside it, so it outlives the runtime that holds its address.
            Velomire::App::GameRuntime runtime(options);
            runtime.UseSettingsStore(&store);
            std::string error;
            if (!runtime.Start(error)) {
                ADD_FAILURE() << error;
                return failed;
            }
            Velomire::App::Autoplay player(runtime, Velomire::App::BotStrategy::Create(bot, *options.seed));
            // Play needs somewhere to write its report, which is not read here; the temporary file
            // vanishes when closed.
            std::FILE* out = std::tmpfile();
            if (!out) {
                ADD_FAILURE() << "no temporary file for the bot's report";
                return failed;
            }
            const bool finished = player.Play(1, out);
            std::fclose(out);
            // Not fatal: a result that was recorded is still kept, so the later checks can report
            // on it too.
            if (!finished) ADD_FAILURE() << bot << " did not finish level " << level << " in time";
            if (!player.GetResults().empty()) result = player.GetResults().front();
        }
        Velomire::UI::ResetClassState();
        if (result.level != level)
            ADD_FAILURE() << bot << " was to play level " << level << ", played " << result.level;
        return result;
    }

    // Takes a copy because it sorts. The values 3, 9, 5 give 5, and 2, 4, 8, 10 give 6. An empty
    // list gives 0, so a bot without losses passes the upper bound on its losses.
    static double Median(std::vector<double> values) {
        if (values.empty()) return 0.0;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
    }
    // Distance between the two wheels whoever won. An attempt without a measured lead counts as a
    // huge one, so it breaks the upper limits instead of slipping under them.
    static double AbsLead(const AttemptResult& r) { return r.leadMeters ? std::fabs(*r.leadMeters) : 1.0e9; }
    static int Wins(const std::vector<AttemptResult>& rs) {
        return static_cast<int>(std::count_if(rs.begin(), rs.end(), [](const AttemptResult& r) { return r.won; }));
    }

    std::map<std::string, std::vector<AttemptResult>> results;
};

// One test for the whole table of targets: every check reads the same sixty attempts, which take
// a few seconds to play, and a test process per check would play them all again.
TEST_F(ShippedBalanceTest, TheShippedLevelsPlayLikeACloseDuelThatRewardsPlay) {
    {
        SCOPED_TRACE("every attempt finishes well within the race limit and is measured");
        for (const auto& [bot, rs] : results) {
            // Fatal, because the difficulty check below indexes all fifteen attempts.
            ASSERT_EQ(rs.size(), static_cast<std::size_t>(kLevels)) << bot;
            for (const AttemptResult& r : rs) {
                EXPECT_LT(r.raceTime, Velomire::App::Autoplay::kMaxRaceSeconds) << bot << " level " << r.level;
                EXPECT_TRUE(r.leadMeters.has_value()) << bot << " level " << r.level;
                EXPECT_TRUE(r.crossSpeed.has_value()) << bot << " level " << r.level;
                EXPECT_GE(r.tile, 0) << bot << " level " << r.level;
            }
        }
    }
    {
        SCOPED_TRACE("reading the road wins most levels and the races stay close");
        const std::vector<AttemptResult>& smart = results["smart"];
        std::vector<double> leads;
        for (const AttemptResult& r : smart) leads.push_back(AbsLead(r));
        EXPECT_GE(Wins(smart), 11);
        EXPECT_GE(std::count_if(leads.begin(), leads.end(), [](double d) { return d <= 25.0; }), 10);
        // The median of fifteen leads is the eighth smallest, so at least eight races must end
        // within 15 m.
        EXPECT_LE(Median(leads), 15.0);
        for (const AttemptResult& r : smart) EXPECT_LE(AbsLead(r), 60.0) << "level " << r.level << " was a walkover";
    }
    {
        SCOPED_TRACE("a wheel that never changes size wins few levels and is never left far behind");
        for (const char* bot : {"idle", "big", "small"}) {
            const std::vector<AttemptResult>& rs = results[bot];
            std::vector<double> losses;
            for (const AttemptResult& r : rs)
                if (!r.won) losses.push_back(AbsLead(r));
            EXPECT_LE(Wins(rs), 5) << bot;
            EXPECT_LE(Median(losses), 60.0) << bot << " is left far behind";
        }
    }
    {
        SCOPED_TRACE("the rival's pace eases within a narrow band over every whole race");
        for (const auto& [bot, rs] : results) {
            for (const AttemptResult& r : rs) {
                ASSERT_FALSE(r.trace.empty()) << bot << " level " << r.level;
                float lowest = r.trace.front().opponentMultiplier;
                float highest = lowest;
                float fastest = 0.0f;
                // Moves only forward, as the samples are taken to be in time order, so the whole
                // trace is covered in one pass.
                std::size_t j = 0;
                for (std::size_t i = 0; i < r.trace.size(); ++i) {
                    const Velomire::App::RaceSample& a = r.trace[i];
                    lowest = std::min(lowest, a.opponentMultiplier);
                    highest = std::max(highest, a.opponentMultiplier);
                    // Rates over spans of 0.2 s or more: frames and physics steps do not line up.
                    while (j < r.trace.size() && r.trace[j].time < a.time + 0.2f) ++j;
                    // The last samples have no partner 0.2 s later, but they have already counted
                    // towards the lowest and highest pace.
                    if (j == r.trace.size()) continue;
                    const Velomire::App::RaceSample& b = r.trace[j];
                    // A pace going from 1.00 to 1.05 over 0.25 s changes by 0.2 per second, within
                    // the 0.25 allowed below.
                    fastest =
                        std::max(fastest, std::fabs(b.opponentMultiplier - a.opponentMultiplier) / (b.time - a.time));
                }
                EXPECT_GE(lowest, 0.8f - 1e-4f) << bot << " level " << r.level;
                EXPECT_LE(highest, 1.25f + 1e-4f) << bot << " level " << r.level;
                EXPECT_LE(fastest, 0.25f + 1e-4f)
                    << bot << " level " << r.level << " changed pace by " << fastest << "/s";
            }
        }
    }
    {
        SCOPED_TRACE("a win pays the tile's coins twice over, a loss once");
        for (const auto& [bot, rs] : results) {
            for (const AttemptResult& r : rs) {
                // Tile 3 pays 750: a winner there must have an even total of 1500 or more, a loser
                // 750 to 1499. The lower bounds leave room for further coins.
                const int tilePays = 600 + 50 * r.tile;
                if (r.won) {
                    EXPECT_EQ(r.coinsOnLevel % 2, 0) << bot << " level " << r.level;
                    EXPECT_GE(r.coinsOnLevel, 2 * tilePays) << bot << " level " << r.level;
                } else {
                    EXPECT_GE(r.coinsOnLevel, tilePays) << bot << " level " << r.level;
                    EXPECT_LT(r.coinsOnLevel, 2 * tilePays) << bot << " level " << r.level;
                }
            }
        }
    }
    {
        SCOPED_TRACE("levels get harder down the list");
        // The last five levels take a good player longer and leave it a smaller lead than the first five.
        const std::vector<AttemptResult>& smart = results["smart"];
        // Averages a field over indexes from `from` up to but not including `to`: 10 and 15 mean
        // levels 11 to 15.
        auto mean = [&](int from, int to, auto field) {
            double sum = 0.0;
            for (int i = from; i < to; ++i) sum += field(smart[i]);
            return sum / (to - from);
        };
        // Keeps the sign that AbsLead drops, so leads of opposite sign offset each other in the
        // mean.
        auto lead = [](const AttemptResult& r) { return r.leadMeters.value_or(0.0); };
        auto time = [](const AttemptResult& r) { return r.raceTime; };
        EXPECT_LT(mean(10, 15, lead), mean(0, 5, lead));
        EXPECT_GT(mean(10, 15, time), mean(0, 5, time) + 2.0);
        EXPECT_LE(Wins({smart.begin() + 10, smart.end()}), Wins({smart.begin(), smart.begin() + 5}));
    }
    {
        SCOPED_TRACE("the faster a wheel crosses the end the further it rests");
        std::vector<AttemptResult> all;
        for (const auto& [bot, rs] : results) all.insert(all.end(), rs.begin(), rs.end());
        int pairs = 0;
        int inOrder = 0;
        for (const AttemptResult& a : all) {
            for (const AttemptResult& b : all) {
                // Keeps only pairs where `a` crossed at least 3.0 faster: 12.0 against 9.0 counts,
                // against 9.5 does not. That also rules out an attempt paired with itself and the
                // same pair in reverse.
                if (!a.crossSpeed || !b.crossSpeed || *a.crossSpeed < *b.crossSpeed + 3.0) continue;
                ++pairs;
                if (a.tile > b.tile) ++inOrder;
            }
        }
        // With no pairs at all the nine-in-ten check below would pass as 0 against 0.
        ASSERT_GT(pairs, 100) << "the bots crossed at too few different speeds to tell";
        EXPECT_GE(inOrder, pairs * 9 / 10) << inOrder << " of " << pairs << " faster crossings rested further";
    }
    {
        SCOPED_TRACE("the payout spreads over the tiles and a winner earns clearly more than a loser");
        // The tile follows the crossing speed alone, and a good player mostly crosses at the
        // small wheel's top speed: over every bot the wheels rest on five tiles or more.
        std::set<int> tiles;
        for (const auto& [bot, rs] : results)
            for (const AttemptResult& r : rs) tiles.insert(r.tile);
        EXPECT_GE(tiles.size(), 5u);
        std::vector<double> winners;
        std::vector<double> losers;
        int furthest = -1;
        for (const auto& [bot, rs] : results) {
            for (const AttemptResult& r : rs) {
                (r.won ? winners : losers).push_back(r.coinsOnLevel);
                furthest = std::max(furthest, r.tile);
            }
        }
        EXPECT_GE(furthest, 10);
        // An empty side would have a median of 0 and make the comparison below meaningless.
        ASSERT_FALSE(winners.empty());
        ASSERT_FALSE(losers.empty());
        // Three tiles' worth or more.
        EXPECT_GE(Median(winners), Median(losers) + 150.0)
            << "median winner " << Median(winners) << ", median loser " << Median(losers);
    }
}

}  // namespace
