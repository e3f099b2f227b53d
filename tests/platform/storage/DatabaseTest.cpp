#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"
#include "platform/storage/Statement.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;
using Platform::Statement;
using Platform::TableSchema;

Database::Options SettingsOnly() { return {{SqliteSettingsStore::Schema()}}; }

std::string LocalStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void ExecOnFile(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
    return bytes;
}

void WriteRandomDatabase(const fs::path& folder) {
    StorageTest::WriteBytes(folder / "velomire.db", RandomBytes(4096, 1));
}

// A real settings file with enough rows to span many pages, cut off halfway.
void WriteTruncatedDatabase(const fs::path& folder) {
    {
        auto opened = Database::Open(folder, SettingsOnly());
        ASSERT_TRUE(opened) << opened.error;
        SqliteSettingsStore store(*opened.database);
        for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
    }
    fs::path file = folder / "velomire.db";
    std::string bytes = StorageTest::ReadBytes(file);
    ASSERT_GT(bytes.size(), 8192u);
    StorageTest::WriteBytes(file, bytes.substr(0, bytes.size() / 2));
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& folder)> damage;
    bool withCompanions;
};

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsMovedAsideWithOneErrorAndTheStoreStartsFromDefaults) {
    StorageTest::TempFolder folder;
    fs::path file = folder.Path() / "velomire.db";
    GetParam().damage(folder.Path());
    if (GetParam().withCompanions) {
        StorageTest::WriteBytes(folder.Path() / "velomire.db-wal", RandomBytes(600, 2));
        StorageTest::WriteBytes(folder.Path() / "velomire.db-shm", RandomBytes(300, 3));
    }
    std::string original = StorageTest::ReadBytes(file);
    std::string before = LocalStamp(std::time(nullptr));

    StorageTest::LogCapture log;
    auto opened = Database::Open(folder.Path(), SettingsOnly());
    std::string after = LocalStamp(std::time(nullptr));
    ASSERT_TRUE(opened) << opened.error;

    fs::path aside = opened.movedAsideTo;
    std::smatch match;
    std::string asideName = aside.filename().string();
    ASSERT_TRUE(std::regex_match(asideName, match, std::regex(R"(velomire\.db\.corrupt-(\d{8}-\d{6}))"))) << asideName;
    EXPECT_EQ(aside.parent_path(), folder.Path());
    EXPECT_LE(before, match[1].str());
    EXPECT_GE(after, match[1].str());
    EXPECT_EQ(StorageTest::ReadBytes(aside), original);
    if (GetParam().withCompanions) {
        EXPECT_EQ(StorageTest::ReadBytes(aside.string() + "-wal"), RandomBytes(600, 2));
        // The -shm file is only an index that SQLite rebuilds from the log; it moves, but its bytes may not.
        EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
    }

    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    const std::string& line = log.lines[0].second;
    EXPECT_NE(line.find(file.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;

    {
        SqliteSettingsStore store(*opened.database);
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(store.GetInt("level", 0), 0);
        store.SetInt("coins", 60);
    }
    opened.database.reset();
    auto reopened = Database::Open(folder.Path(), SettingsOnly());
    ASSERT_TRUE(reopened) << reopened.error;
    EXPECT_TRUE(reopened.movedAsideTo.empty());
    EXPECT_EQ(SqliteSettingsStore(*reopened.database).GetInt("coins", 0), 60);
    EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Storage, DamagedFile,
                         testing::Values(DamageCase{"RandomBytes", WriteRandomDatabase, false},
                                         DamageCase{"RandomBytesWithLogAndIndexFiles", WriteRandomDatabase, true},
                                         DamageCase{"TruncatedDatabase", WriteTruncatedDatabase, false},
                                         DamageCase{"SettingsTableOfTheWrongShape",
                                                    [](const fs::path& folder) {
                                                        ExecOnFile(folder / "velomire.db",
                                                                   "CREATE TABLE settings(key TEXT, value TEXT);"
                                                                   "INSERT INTO settings VALUES('coins', '9')");
                                                    },
                                                    false},
                                         DamageCase{
                                             "SettingsIsAView",
                                             [](const fs::path& folder) {
                                                 ExecOnFile(
                                                     folder / "velomire.db",
                                                     "CREATE VIEW settings AS SELECT 'coins' AS key, 9 AS value");
                                             },
                                             false}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Database, AMoveAsideNeverOverwritesAnEarlierOneWithTheSameTimestamp) {
    StorageTest::TempFolder folder;
    // Every name the next few seconds could produce is taken, so the counter must be used.
    std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    for (int second = 0; second < 5; ++second) {
        earlier.push_back(folder.Path() / ("velomire.db.corrupt-" + LocalStamp(now + second)));
        StorageTest::WriteBytes(earlier.back(), "earlier " + std::to_string(second));
    }
    StorageTest::WriteBytes(folder.Path() / "velomire.db", RandomBytes(2048, 4));

    StorageTest::LogCapture log;
    auto opened = Database::Open(folder.Path(), SettingsOnly());
    ASSERT_TRUE(opened) << opened.error;
    bool counted = false;
    for (const fs::path& name : earlier) counted = counted || opened.movedAsideTo == fs::path(name.string() + "-1");
    EXPECT_TRUE(counted) << opened.movedAsideTo;
    EXPECT_EQ(StorageTest::ReadBytes(opened.movedAsideTo), RandomBytes(2048, 4));
    for (int second = 0; second < 5; ++second) {
        EXPECT_EQ(StorageTest::ReadBytes(earlier[second]), "earlier " + std::to_string(second));
    }
    EXPECT_EQ(log.lines.size(), 1u);
}

struct FolderCase {
    const char* name;
    std::function<fs::path(const fs::path& temp)> folder;
    const char* mentions;
};

class UnusableFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(UnusableFolder, GivesAClearErrorAndNoDatabase) {
    StorageTest::TempFolder temp;
    StorageTest::WriteBytes(temp.Path() / "plain-file", "not a folder");
    fs::path folder = GetParam().folder(temp.Path());

    StorageTest::LogCapture log;
    auto opened = Database::Open(folder, SettingsOnly());
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.database, nullptr);
    std::string expected = GetParam().mentions[0] != '\0' ? std::string(GetParam().mentions) : folder.string();
    EXPECT_NE(opened.error.find(expected), std::string::npos) << opened.error;
    EXPECT_TRUE(log.lines.empty()) << "the caller reports the error, Open must not log it as well";
    EXPECT_EQ(StorageTest::ReadBytes(temp.Path() / "plain-file"), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(
    Storage, UnusableFolder,
    testing::Values(FolderCase{"InsideAFile", [](const fs::path& temp) { return temp / "plain-file" / "velomire"; },
                               ""},
                    FolderCase{"IsAFile", [](const fs::path& temp) { return temp / "plain-file"; }, ""},
                    FolderCase{"Empty", [](const fs::path&) { return fs::path(); }, "no data folder"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(Database, AFileLockedByAnotherProgramIsAnErrorAndIsNotMovedAside) {
    StorageTest::TempFolder folder;
    fs::path file = folder.Path() / "velomire.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                           "INSERT INTO settings VALUES('coins', 5); BEGIN EXCLUSIVE",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    Database::Options options = SettingsOnly();
    options.busyTimeout = std::chrono::milliseconds(0);
    auto locked = Database::Open(folder.Path(), options);
    EXPECT_FALSE(locked);
    EXPECT_NE(locked.error.find("in use"), std::string::npos) << locked.error;
    EXPECT_NE(locked.error.find(file.string()), std::string::npos) << locked.error;

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
    auto opened = Database::Open(folder.Path(), options);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(SqliteSettingsStore(*opened.database).GetInt("coins", 0), 5);
}

TableSchema AnalyticsTable() {
    return {"analytics_events",
            "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, params TEXT NOT NULL, "
            "created_at INTEGER NOT NULL)"};
}

TEST(Database, AnotherOwnersTableIsCreatedCheckedAndFilledThroughBoundParameters) {
    StorageTest::TempFolder folder;
    const std::string params = R"({"level":3,"note":"it's'); DROP TABLE settings;--"})";
    const std::int64_t createdAt = 1766443200123;
    Database::Options options{{SqliteSettingsStore::Schema(), AnalyticsTable()}};
    {
        auto opened = Database::Open(folder.Path(), options);
        ASSERT_TRUE(opened) << opened.error;
        EXPECT_TRUE(opened.database->DeclaresTable("analytics_events"));
        Statement insert = opened.database->Prepare(
            "INSERT INTO analytics_events(name, params, created_at) VALUES(?1, ?2, ?3) RETURNING id");
        ASSERT_TRUE(insert.IsValid()) << insert.ErrorMessage();
        ASSERT_TRUE(insert.BindText(1, "level_start"));
        ASSERT_TRUE(insert.BindText(2, params));
        ASSERT_TRUE(insert.BindInt64(3, createdAt));
        ASSERT_EQ(insert.Step(), Statement::StepResult::Row);
        EXPECT_EQ(insert.ColumnInt64(0), 1);
        insert.Reset();
    }
    {
        auto opened = Database::Open(folder.Path(), options);
        ASSERT_TRUE(opened) << opened.error;
        EXPECT_TRUE(opened.movedAsideTo.empty());
        Statement select = opened.database->Prepare("SELECT name, params, created_at FROM analytics_events");
        ASSERT_EQ(select.Step(), Statement::StepResult::Row);
        EXPECT_EQ(select.ColumnText(0), "level_start");
        EXPECT_EQ(select.ColumnText(1), params);
        EXPECT_EQ(select.ColumnInt64(2), createdAt);
        EXPECT_EQ(select.Step(), Statement::StepResult::Done);
    }

    // A later version declaring a different shape finds the old table damaged, not silently reused.
    options.tables[1].createStatement = "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY, name TEXT NOT NULL)";
    StorageTest::LogCapture log;
    auto reshaped = Database::Open(folder.Path(), options);
    ASSERT_TRUE(reshaped) << reshaped.error;
    EXPECT_FALSE(reshaped.movedAsideTo.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("analytics_events"), std::string::npos) << log.lines[0].second;
}

TEST(Database, PrepareRejectsWhatItCannotRunSafely) {
    StorageTest::TempFolder folder;
    auto opened = Database::Open(folder.Path(), SettingsOnly());
    ASSERT_TRUE(opened) << opened.error;
    struct Case {
        const char* sql;
        const char* mentions;
    };
    for (const Case& c : {Case{"SELECT 1; DELETE FROM settings", "more than one statement"},
                          Case{"SELEC value FROM settings", "syntax error"}, Case{"   ", "no statement"},
                          Case{"SELECT value FROM missing_table", "no such table"}}) {
        SCOPED_TRACE(c.sql);
        Statement statement = opened.database->Prepare(c.sql);
        EXPECT_FALSE(statement.IsValid());
        EXPECT_NE(statement.ErrorMessage().find(c.mentions), std::string::npos) << statement.ErrorMessage();
        EXPECT_NE(statement.ErrorMessage().find(opened.database->Path().string()), std::string::npos);
        EXPECT_EQ(statement.Step(), Statement::StepResult::Error);
    }
    Statement statement = opened.database->Prepare("SELECT ?1");
    EXPECT_TRUE(statement.BindInt64(1, 4));
    EXPECT_FALSE(statement.BindInt64(2, 4));
    Statement tail = opened.database->Prepare("SELECT 1;  \n");
    EXPECT_TRUE(tail.IsValid()) << tail.ErrorMessage();
}

TEST(Database, DeclaringATableWhoseStatementDoesNotCreateItIsAnError) {
    StorageTest::TempFolder folder;
    for (const char* statement : {"CREATE TABLE other(x INTEGER)", "CREATE TABL settings(x)"}) {
        SCOPED_TRACE(statement);
        auto opened = Database::Open(folder.Path(), {{TableSchema{"settings", statement}}});
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.error.find("settings"), std::string::npos) << opened.error;
    }
}

class Environment {
public:
    Environment(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

TEST(Database, DefaultDataFolderFollowsTheUsersDataHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/data/p", "/home/p", "/data/p/velomire"}, Case{nullptr, "/home/p", "/home/p/.local/share/velomire"},
          Case{"", "/home/p", "/home/p/.local/share/velomire"},
          Case{"relative/share", "/home/p", "/home/p/.local/share/velomire"}, Case{nullptr, nullptr, ""},
          Case{"relative", "", ""}}) {
        SCOPED_TRACE(std::string(c.dataHome != nullptr ? c.dataHome : "(unset)") + " / " +
                     (c.home != nullptr ? c.home : "(unset)"));
        Environment dataHome("XDG_DATA_HOME", c.dataHome);
        Environment home("HOME", c.home);
        Database::FolderResult result = Database::DefaultDataFolder();
        EXPECT_EQ(result.folder, fs::path(c.expected));
        EXPECT_EQ(result.error.empty(), c.expected[0] != '\0') << result.error;
    }
}

// Only the storage and analytics code may reach the raw connection; the rest of the game goes
// through Statement, which keeps outside values out of SQL text.
TEST(Database, OnlyStorageAndAnalyticsSourcesReachTheRawConnection) {
    const fs::path root = VELOMIRE_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "platform" / "storage" / "DatabaseHandle.h")) << root;
    std::vector<std::string> offenders;
    int allowedUsers = 0;
    for (const char* top : {"platform", "framework", "game", "screens", "app"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::string text = StorageTest::ReadBytes(entry.path());
            bool raw = text.find("<sqlite3.h>") != std::string::npos ||
                       text.find("storage/DatabaseHandle.h") != std::string::npos;
            if (!raw) continue;
            fs::path relative = fs::relative(entry.path(), root);
            std::string owner = relative.parent_path().generic_string();
            if (owner.starts_with("platform/storage") || owner.starts_with("platform/analytics")) {
                ++allowedUsers;
            } else {
                offenders.push_back(relative.generic_string());
            }
        }
    }
    EXPECT_GE(allowedUsers, 2) << "the scan should see the storage sources that use the connection";
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}

}  // namespace
