#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/DatabaseHandle.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {

using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;

Database::Options SettingsOnly() { return {{SqliteSettingsStore::Schema()}}; }

std::unique_ptr<Database> OpenOrFail(const std::filesystem::path& folder) {
    auto opened = Database::Open(folder, SettingsOnly());
    EXPECT_TRUE(opened) << opened.error;
    EXPECT_TRUE(opened.movedAsideTo.empty());
    return std::move(opened.database);
}

// Runs SQL on a connection of the test's own, the way another program would see the file.
void ExecOnFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::int64_t ReadOnFile(const std::filesystem::path& file, const char* key) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
    std::int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -999;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

TEST(SqliteSettingsStore, ValuesSurviveClosingAndReopeningTheFolder) {
    StorageTest::TempFolder folder;
    {
        auto database = OpenOrFail(folder.Path());
        SqliteSettingsStore store(*database);
        store.SetInt("level", 3);
        store.SetInt("coins", 1250);
        store.SetInt("coins", 1300);
        store.SetInt("vibro", 1);
        store.SetInt("startCount", 17);
        store.DeleteKey("vibro");
    }
    auto database = OpenOrFail(folder.Path());
    SqliteSettingsStore store(*database);
    EXPECT_EQ(store.GetInt("level", 0), 3);
    EXPECT_EQ(store.GetInt("coins", 0), 1300);
    EXPECT_EQ(store.GetInt("startCount", 0), 17);
    EXPECT_FALSE(store.HasKey("vibro"));
    EXPECT_EQ(store.GetInt("vibro", 0), 0);
}

TEST(SqliteSettingsStore, EveryWriteIsCommittedWhenTheCallReturns) {
    StorageTest::TempFolder folder;
    auto database = OpenOrFail(folder.Path());
    SqliteSettingsStore store(*database);
    store.SetInt("coins", 40);
    EXPECT_EQ(ReadOnFile(database->Path(), "coins"), 40);
    store.SetInt("coins", 41);
    EXPECT_EQ(ReadOnFile(database->Path(), "coins"), 41);
    store.DeleteKey("coins");
    EXPECT_EQ(ReadOnFile(database->Path(), "coins"), -999);
}

TEST(SqliteSettingsStore, ValuesThatAreNotInt32ReadAsTheDefaultWithAWarning) {
    StorageTest::TempFolder folder;
    OpenOrFail(folder.Path());
    ExecOnFile(folder.Path() / "velomire.db",
               "INSERT INTO settings VALUES ('tooBig', 2147483648), ('tooSmall', -2147483649),"
               " ('word', 'abc'), ('fraction', 1.5), ('bytes', x'01'),"
               " ('max', 2147483647), ('min', -2147483648), ('digits', '12')");

    auto database = OpenOrFail(folder.Path());
    SqliteSettingsStore store(*database);
    StorageTest::LogCapture log;
    for (const char* key : {"tooBig", "tooSmall", "word", "fraction", "bytes"}) {
        SCOPED_TRACE(key);
        log.lines.clear();
        EXPECT_EQ(store.GetInt(key, 5), 5);
        EXPECT_TRUE(store.HasKey(key));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
        EXPECT_NE(log.lines[0].second.find(key), std::string::npos) << log.lines[0].second;
    }
    log.lines.clear();
    EXPECT_EQ(store.GetInt("max", 5), 2147483647);
    EXPECT_EQ(store.GetInt("min", 5), -2147483647 - 1);
    EXPECT_EQ(store.GetInt("digits", 5), 12);
    EXPECT_TRUE(log.lines.empty());

    store.SetInt("word", 8);
    EXPECT_EQ(store.GetInt("word", 5), 8);
}

TEST(SqliteSettingsStore, AFailedWriteIsLoggedNamingKeyAndFile) {
    StorageTest::TempFolder folder;
    auto database = OpenOrFail(folder.Path());
    SqliteSettingsStore store(*database);
    store.SetInt("coins", 10);
    ASSERT_EQ(
        sqlite3_exec(Platform::DatabaseHandle::Get(*database), "PRAGMA query_only = 1", nullptr, nullptr, nullptr),
        SQLITE_OK);

    StorageTest::LogCapture log;
    store.SetInt("coins", 11);
    store.DeleteKey("level");
    ASSERT_EQ(log.lines.size(), 2u);
    for (const auto& [level, line] : log.lines) {
        EXPECT_EQ(level, LogLevel::Error);
        EXPECT_NE(line.find(database->Path().string()), std::string::npos) << line;
    }
    EXPECT_NE(log.lines[0].second.find("\"coins\""), std::string::npos) << log.lines[0].second;
    EXPECT_NE(log.lines[1].second.find("\"level\""), std::string::npos) << log.lines[1].second;
    EXPECT_EQ(store.GetInt("coins", 0), 10);
}

TEST(SqliteSettingsStore, RefusesADatabaseOpenedWithoutTheSettingsTable) {
    StorageTest::TempFolder folder;
    auto opened = Database::Open(folder.Path(), {});
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_THROW(SqliteSettingsStore store(*opened.database), std::logic_error);
}

}  // namespace
