#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

namespace fs = std::filesystem;
using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;

using StorageTest::SettingsDatabaseOptions;

std::uintmax_t SizeOr0(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

int ErrorsMentioning(const StorageTest::LogCapture& log, const std::string& text) {
    int count = 0;
    for (const auto& [level, line] : log.lines)
        count += level == LogLevel::Error && line.find(text) != std::string::npos;
    return count;
}

// A game writes the coins at every pick-up: thousands of commits must not leave a log that grows
// towards the size of the disk, and closing leaves the file alone.
TEST(FullDisk, TheLogStaysSmallWhateverTheCommitsAndIsGoneAfterClosing) {
    StorageTest::TempFolder folder;
    const fs::path log = folder.Path() / "velomire.db-wal";
    std::uintmax_t largest = 0;
    {
        auto opened = Database::Open(folder.Path(), SettingsDatabaseOptions());
        ASSERT_TRUE(opened) << opened.error;
        SqliteSettingsStore store(*opened.database);
        for (int coin = 0; coin < 3000; ++coin) {
            store.AddInt("coins", 1, 0);
            if (coin % 100 == 0) store.SetInt("level", coin);
            largest = std::max(largest, SizeOr0(log));
        }
    }
    EXPECT_LE(largest, static_cast<std::uintmax_t>(Database::LogSizeLimit)) << "the log grew to " << largest;
    EXPECT_EQ(SizeOr0(log), 0u);
    auto reopened = Database::Open(folder.Path(), SettingsDatabaseOptions());
    ASSERT_TRUE(reopened) << reopened.error;
    EXPECT_EQ(SqliteSettingsStore(*reopened.database).GetInt("coins", 0), 3000);
}

// A disk that fills up: one line says so in those words, the changes wait in memory, and the first
// frame after room comes back saves them (no pause between tries).
TEST(FullDisk, AWriteThatFindsTheDiskFullIsSaidOnceAndSavedTheFrameRoomComesBack) {
    StorageTest::SmallDisk disk(1 << 20);
    if (!disk.Reason().empty()) GTEST_SKIP() << disk.Reason();
    const fs::path data = disk.Path() / "data";
    auto opened = Database::Open(data, SettingsDatabaseOptions());
    ASSERT_TRUE(opened) << opened.error;
    SqliteSettingsStore store(*opened.database);
    StorageTest::LogCapture log;
    disk.Fill();
    // New keys, so the writes need room the file and its log do not have yet.
    for (int key = 0; key < 200; ++key) store.SetInt("key" + std::to_string(key) + std::string(100, 'k'), key);
    ASSERT_GT(store.PendingChanges(), 0u) << "the disk never filled";
    EXPECT_TRUE(opened.database->DiskFull());
    store.WritePending();
    EXPECT_EQ(ErrorsMentioning(log, "the disk is full"), 1);
    EXPECT_EQ(log.lines.size(), 1u) << log.lines.back().second;

    fs::remove(disk.Path() / "filler");
    store.WritePending();
    EXPECT_EQ(store.PendingChanges(), 0u) << "the frame after room came back";
    EXPECT_FALSE(opened.database->DiskFull());
    EXPECT_EQ(store.GetInt("key199" + std::string(100, 'k'), 0), 199);
}

// Opening on a disk with no byte free names the cause, not SQLite's "disk I/O error".
TEST(FullDisk, OpeningOnAFullDiskSaysTheDiskIsFull) {
    StorageTest::SmallDisk disk(1 << 20);
    if (!disk.Reason().empty()) GTEST_SKIP() << disk.Reason();
    const fs::path data = disk.Path() / "data";
    {
        auto made = Database::Open(data, SettingsDatabaseOptions());
        ASSERT_TRUE(made) << made.error;
        SqliteSettingsStore(*made.database).SetInt("coins", 40);
    }
    disk.Fill();
    auto opened = Database::Open(data, SettingsDatabaseOptions());
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error.find("the disk is full"), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(data.string()), std::string::npos) << opened.error;
    EXPECT_EQ(opened.error.find("I/O"), std::string::npos) << opened.error;
}

// When no safety copy fits on the disk, the value no one can read is overwritten with one line
// saying what it held, so the new progress is saved; the failed copy leaves nothing behind.
TEST(FullDisk, AValueThatCannotBeReadIsOverwrittenWhenNoCopyFitsAndNothingIsLeftBehind) {
    StorageTest::SmallDisk disk(1 << 20);
    if (!disk.Reason().empty()) GTEST_SKIP() << disk.Reason();
    const fs::path data = disk.Path() / "data";
    {
        auto made = Database::Open(data, SettingsDatabaseOptions());
        ASSERT_TRUE(made) << made.error;
        SqliteSettingsStore(*made.database).SetInt("level", 4);
    }
    // Bulk the copy would need room for.
    Exec(data / "velomire.db",
         "CREATE TABLE notes(t TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
         "INSERT INTO notes SELECT hex(randomblob(1000)) FROM n; INSERT OR REPLACE INTO settings VALUES('coins', "
         "'abc')");
    {
        auto opened = Database::Open(data, SettingsDatabaseOptions());
        ASSERT_TRUE(opened) << opened.error;
        SqliteSettingsStore store(*opened.database);
        store.SetInt("vibro", 1);
        // Room for the log's next pages, none for a copy of the file.
        disk.Fill();
        fs::resize_file(disk.Path() / "filler", fs::file_size(disk.Path() / "filler") - 64 * 1024);
        StorageTest::LogCapture log;
        EXPECT_EQ(store.AddInt("coins", 25, 0), 25);
        EXPECT_EQ(store.PendingChanges(), 0u);
        ASSERT_EQ(ErrorsMentioning(log, "held 'abc'"), 1);
        EXPECT_EQ(ErrorsMentioning(log, "overwriting it"), 1);
    }
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find(".kept-"), std::string::npos) << entry.path();
    }
    fs::remove(disk.Path() / "filler");
    auto reopened = Database::Open(data, SettingsDatabaseOptions());
    ASSERT_TRUE(reopened) << reopened.error;
    EXPECT_EQ(SqliteSettingsStore(*reopened.database).GetInt("coins", 0), 25);
}

}  // namespace
