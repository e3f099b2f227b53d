/*
 * Checks that a player's data folder serves one game at a time: a second game is turned away with
 * exit code 1 and one line of error. One test holds the database inside the test process and
 * starts a bot against it; the other starts two bots at once and adds up what the successful ones
 * report. Both then read the folder back and compare the stored coins with what they expect. The
 * game program comes from the environment, and without it the tests are skipped.
 */
#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "PlayerFolder.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Reliability::PlayerFolder;
using Reliability::ProgramRunner;

std::vector<std::string> BotArguments(const PlayerFolder& folder, int levels, int seed) {
    std::vector<std::string> args = {
        "--headless", "--autoplay",           "smart",  "--levels",          std::to_string(levels),
        "--data-dir", folder.Path().string(), "--seed", std::to_string(seed)};
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) args.insert(args.end(), {"--assets", assets});
    return args;
}

struct Earned {
    std::int64_t coins = 0;
    std::int64_t wins = 0;
};

// What a bot run says it earned, from its one JSON line per attempt.
Earned EarnedBy(const std::string& out) {
    Earned earned;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that is not JSON gives a discarded value, which is not an
        // object, so the next check skips it.
        nlohmann::json attempt = nlohmann::json::parse(line, nullptr, false);
        if (!attempt.is_object()) continue;
        earned.coins += attempt.value("coins_on_level", 0);
        if (attempt.value("result", "") == "win") ++earned.wins;
    }
    return earned;
}

void ExpectRefused(const ProgramRunner::Outcome& outcome, const PlayerFolder& folder) {
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("another game is already running on data folder " + folder.Path().string()),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.out, "") << "a refused run plays nothing";
}

TEST(SharedFolderTest, AGameStartedOnAFolderAnotherGameHoldsIsRefusedAndChangesNothing) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    PlayerFolder folder("held");
    Platform::Database::Options options;
    options.tables = {Platform::SqliteSettingsStore::Schema(), Platform::OutboxAnalyticsClient::Schema()};
    options.exclusive = true;
    Platform::Database::OpenResult held = Platform::Database::Open(folder.Path(), options);
    ASSERT_TRUE(held) << held.error;
    // The final read asks with a default of 0, so finding 77 there shows that the stored coins
    // survived the refused game.
    Platform::SqliteSettingsStore(*held.database).SetInt("coins", 77);

    ProgramRunner::Outcome outcome =
        ProgramRunner::Run(binary, BotArguments(folder, 1, 1), std::chrono::milliseconds(0), std::chrono::seconds(30));
    ASSERT_FALSE(outcome.killed);
    ExpectRefused(outcome, folder);
    // The holder is this test process, so the message must carry its own id, not the child's.
    EXPECT_NE(outcome.err.find("process " + std::to_string(::getpid())), std::string::npos) << outcome.err;

    held.database.reset();
    PlayerFolder::Snapshot snapshot = folder.Read();
    ASSERT_EQ(snapshot.error, "");
    EXPECT_EQ(snapshot.Setting("coins", 0), 77);
    EXPECT_TRUE(snapshot.events.empty());
}

// Two bots started together on one folder: one plays, the other is refused, or they happen to run
// one after the other. Either way every coin and every win a run reports is in the file.
TEST(SharedFolderTest, TwoGamesOnOneFolderLoseNoCoin) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    PlayerFolder folder("shared");
    // Not reset between pairs, because the folder keeps its coins too: after pair 1 the file must
    // hold the earnings of pairs 0 and 1 together.
    Earned expected;
    int refused = 0;
    for (int pair = 0; pair < 3; ++pair) {
        ProgramRunner::Outcome runs[2];
        std::thread second([&] {
            // Each thread writes its own slot, and both are read only after the join. The seeds
            // differ: pair 2 uses 5 here and 4 below.
            runs[1] = ProgramRunner::Run(binary, BotArguments(folder, 3, 2 * pair + 1), std::chrono::milliseconds(0),
                                         std::chrono::seconds(60));
        });
        runs[0] = ProgramRunner::Run(binary, BotArguments(folder, 3, 2 * pair), std::chrono::milliseconds(0),
                                     std::chrono::seconds(60));
        second.join();
        for (const ProgramRunner::Outcome& run : runs) {
            // Must come before the exit code check: a killed run has exit code -1 and would be
            // taken for a refusal.
            ASSERT_FALSE(run.killed) << "a bot did not finish 3 attempts within 60 s";
            if (run.exitCode == 0) {
                Earned earned = EarnedBy(run.out);
                expected.coins += earned.coins;
                expected.wins += earned.wins;
            } else {
                ++refused;
                ExpectRefused(run, folder);
            }
        }
        PlayerFolder::Snapshot snapshot = folder.Read();
        ASSERT_EQ(snapshot.error, "");
        EXPECT_EQ(snapshot.Setting("coins", 0), expected.coins) << "after pair " << pair;
        // The stored level counts wins from 0, so two wins in pair 0 and one in pair 1 would have
        // to read as 3.
        EXPECT_EQ(snapshot.Setting("level", 0), expected.wins) << "after pair " << pair;
    }
    RecordProperty("refused_runs", refused);
    EXPECT_GT(expected.coins, 0) << "no coin was earned, so nothing was tested";
}

}  // namespace
