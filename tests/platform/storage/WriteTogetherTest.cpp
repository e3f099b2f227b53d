/*
 * Checks that changes grouped by WriteTogether enter the database file as one unit. The first test
 * looks at the file through a separate connection while the group is still being made, and again
 * afterwards. The second forks a writer 30 times over the same folder, kills it after a random
 * delay, and checks that the keys of the last batch agree with one another.
 */
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;

using StorageTest::SettingsDatabaseOptions;

// What another program reading the file sees under `key`; -1 when there is no such row.
long long InTheFile(const std::filesystem::path& folder, const char* key) {
    // A connection of its own sees committed rows and nothing that the store still holds back. A
    // failed open or prepare also gives -1.
    sqlite3* db = nullptr;
    long long value = -1;
    if (sqlite3_open_v2((folder / "velomire.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
            // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, so key must
            // stay valid until the step is done.
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
        }
        // Finalizing comes before closing, since sqlite3_close refuses while a statement is open.
        // Both calls accept null.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

TEST(WriteTogetherTest, ChangesMadeTogetherReachTheFileOnlyWhenAllAreMadeAndReadsSeeThemMeanwhile) {
    StorageTest::TempFolder folder;
    auto opened = Database::Open(folder.Path(), SettingsDatabaseOptions());
    ASSERT_TRUE(opened) << opened.error;
    SqliteSettingsStore store(*opened.database);
    store.SetInt("coins", 1000);
    // Zero matches neither expected value (1000 and -1), so a group that was never run would fail
    // the checks below.
    long long duringCoins = 0;
    long long duringLook = 0;
    store.WriteTogether([&] {
        store.AddInt("coins", -300, 0);
        store.SetInt("look.tyre_sand", 2);
        EXPECT_EQ(store.GetInt("coins", 0), 700);
        EXPECT_EQ(store.GetInt("look.tyre_sand", 0), 2);
        duringCoins = InTheFile(folder.Path(), "coins");
        duringLook = InTheFile(folder.Path(), "look.tyre_sand");
    });
    EXPECT_EQ(duringCoins, 1000) << "nothing is written before the last change is made";
    EXPECT_EQ(duringLook, -1);
    EXPECT_EQ(InTheFile(folder.Path(), "coins"), 700);
    EXPECT_EQ(InTheFile(folder.Path(), "look.tyre_sand"), 2);
}

// A game killed at any moment leaves each batch whole or absent: every key of a batch holds the
// batch's number, and the running sum matches it.
TEST(WriteTogetherTest, AKillLeavesEachBatchAllWrittenOrNotAtAll) {
    StorageTest::TempFolder folder;
    // The fixed seed draws the same delays in each execution of the test.
    std::mt19937 random(7);
    // Drawing the logarithm spreads the kills evenly over orders of magnitude: half the delays
    // fall below about 632 microseconds, the geometric mean of 20 and 20000.
    std::uniform_real_distribution<double> killAfterLog(std::log(20.0), std::log(20000.0));
    int partway = 0;
    for (int run = 0; run < 30; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(ready[0]);
            Platform::Log::SetSink([](LogLevel, std::string_view) {});
            auto child = Database::Open(folder.Path(), SettingsDatabaseOptions());
            if (!child) ::_exit(2);
            SqliteSettingsStore store(*child.database);
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
            // Numbering goes on from the last saved batch, so after batch n the sum is -7 * n;
            // batch 3 leaves -21.
            for (int batch = store.GetInt("a", 0) + 1; batch < 1000000; ++batch) {
                store.WriteTogether([&] {
                    store.AddInt("sum", -7, 0);
                    store.SetInt("a", batch);
                    store.SetInt("b", batch);
                    store.SetInt("c", batch);
                });
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so a child that dies early gives end of file
        // here instead of a read that blocks forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the game did not open its folder";
        ::close(ready[0]);
        const int delay = static_cast<int>(std::exp(killAfterLog(random)));
        const long long before = InTheFile(folder.Path(), "a");
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(game, SIGKILL);
        int status = 0;
        // Waiting makes sure the killed process is gone before its folder is opened again.
        ASSERT_EQ(::waitpid(game, &status, 0), game);

        auto opened = Database::Open(folder.Path(), SettingsDatabaseOptions());
        ASSERT_TRUE(opened) << opened.error;
        SqliteSettingsStore store(*opened.database);
        const int batch = store.GetInt("a", 0);
        const std::string when = "run " + std::to_string(run) + ", killed " + std::to_string(delay) + " us in";
        EXPECT_EQ(store.GetInt("b", 0), batch) << when;
        EXPECT_EQ(store.GetInt("c", 0), batch) << when;
        EXPECT_EQ(store.GetInt("sum", 0), -7 * batch) << when;
        // Counts runs that saved a batch after the look at the file. The -1 for a missing row is
        // raised to 0, so a first run without a batch does not count.
        partway += batch > std::max(before, 0LL);
    }
    EXPECT_GE(partway, 10) << "too few runs wrote a batch before the kill";
}

}  // namespace
