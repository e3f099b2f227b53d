#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "../platform/storage/StorageTestSupport.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Reliability::ProgramRunner;

std::vector<std::string> BotArguments(const fs::path& data, int levels) {
    std::vector<std::string> args = {"--headless", "--autoplay",  "smart",  "--levels", std::to_string(levels),
                                     "--data-dir", data.string(), "--seed", "1"};
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) args.insert(args.end(), {"--assets", assets});
    return args;
}

// The balance the run printed last, from its one JSON line per attempt; -1 when it printed none.
std::int64_t LastTotal(const std::string& out) {
    std::int64_t total = -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json attempt = nlohmann::json::parse(line, nullptr, false);
        if (attempt.is_object()) total = attempt.value("coins_total", total);
    }
    return total;
}

std::int64_t Stored(const fs::path& data, const char* key) {
    Platform::Database::Options options;
    options.tables = {Platform::SqliteSettingsStore::Schema(), Platform::OutboxAnalyticsClient::Schema()};
    auto opened = Platform::Database::Open(data, options);
    EXPECT_TRUE(opened) << opened.error;
    if (!opened) return -1;
    return Platform::SqliteSettingsStore(*opened.database).GetInt(key, -1);
}

class SmallDiskTest : public testing::TestWithParam<std::size_t> {};

// A phone's data disk of a megabyte or two: 400 levels of a bot, and every coin it printed is
// stored, however the log and the analytics outbox would grow.
TEST_P(SmallDiskTest, FourHundredLevelsStoreEveryCoinPrinted) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    StorageTest::SmallDisk disk(GetParam());
    if (!disk.Reason().empty()) GTEST_SKIP() << disk.Reason();
    const fs::path data = disk.Path() / "data";
    ProgramRunner::Outcome run =
        ProgramRunner::Run(binary, BotArguments(data, 400), std::chrono::milliseconds(0), std::chrono::seconds(240));
    ASSERT_FALSE(run.killed) << "400 levels did not finish within 240 s";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::int64_t printed = LastTotal(run.out);
    ASSERT_GT(printed, 0) << run.out;
    EXPECT_EQ(Stored(data, "coins"), printed) << run.err;
    EXPECT_EQ(Stored(data, "startCount"), 400);
    EXPECT_FALSE(fs::exists(data / "velomire.db-wal")) << "the log goes back into the file at exit";
}

INSTANTIATE_TEST_SUITE_P(Storage, SmallDiskTest, testing::Values(std::size_t{1} << 20, std::size_t{2} << 20),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param >> 20) + "MB";
                         });

// Another program fills the disk during a run and never frees it: the progress goes on being
// saved into the room the file and its log already have, and the next run on the disk as the
// first left it saves its own.
TEST(SmallDisk, ADiskFilledDuringARunAndNeverFreedLosesNoCoin) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    StorageTest::SmallDisk disk(std::size_t{2} << 20);
    if (!disk.Reason().empty()) GTEST_SKIP() << disk.Reason();
    const fs::path data = disk.Path() / "data";
    std::size_t filled = 0;
    ProgramRunner::Outcome run = ProgramRunner::RunWithAction(
        binary, BotArguments(data, 30), 2, [&] { filled = disk.Fill(); }, 0, std::chrono::seconds(120));
    ASSERT_FALSE(run.killed) << "30 levels did not finish within 120 s";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_GT(filled, 0u);
    EXPECT_EQ(Stored(data, "coins"), LastTotal(run.out)) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;

    // The disk stays as full as the run left it.
    ProgramRunner::Outcome next =
        ProgramRunner::Run(binary, BotArguments(data, 3), std::chrono::milliseconds(0), std::chrono::seconds(60));
    ASSERT_FALSE(next.killed);
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(Stored(data, "coins"), LastTotal(next.out)) << next.err;
}

// Another program takes the database's lock during a run and holds it while the game is killed:
// what the game queued for the lock was kept beside the file, and the next start saves it.
TEST(SmallDisk, AKillWhileAnotherProgramHoldsTheLockLosesNoCoin) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    StorageTest::TempFolder folder;
    const fs::path data = folder.Path() / "data";
    sqlite3* other = nullptr;
    bool locked = false;
    ProgramRunner::Outcome run = ProgramRunner::RunWithAction(
        binary, BotArguments(data, 10), 1,
        [&] {
            locked = sqlite3_open((data / "velomire.db").c_str(), &other) == SQLITE_OK &&
                     sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        },
        4, std::chrono::seconds(120));
    ASSERT_TRUE(locked) << sqlite3_errmsg(other);
    ASSERT_TRUE(run.killed) << "the run ended before it was killed: " << run.err;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const std::int64_t printed = LastTotal(run.out);
    ASSERT_GT(printed, 0);

    std::vector<std::string> start = {"--headless", "--frames", "2", "--data-dir", data.string()};
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) start.insert(start.end(), {"--assets", assets});
    ProgramRunner::Outcome next =
        ProgramRunner::Run(binary, start, std::chrono::milliseconds(0), std::chrono::seconds(30));
    EXPECT_EQ(next.exitCode, 0) << next.err;
    // The run was killed during the attempt after the last one it printed, whose coins may be
    // saved too: at most that race is lost, and none printed.
    EXPECT_GE(Stored(data, "coins"), printed) << next.err;
}

}  // namespace
