/*
 * Opens databases in good, damaged, foreign, locked and read-only states and checks what the
 * caller gets back: a working database, a file moved aside, or one clear error. Many tests prepare
 * the file with raw SQLite calls or plain bytes, open it through Database, and then read the
 * result with the settings store or a Statement. LogCapture shows how much was logged, as a
 * problem is to be reported once. Later tests cover statements, the default folder and which
 * sources may use the raw connection.
 */
#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"
#include "platform/storage/Statement.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;
using Platform::Statement;
using Platform::TableSchema;

// Leaves exclusive at its default; tests that want the folder to themselves set it on the result.
Database::Options SettingsOnly() { return {{SqliteSettingsStore::Schema()}}; }

// The fixed-width fields run from year to second, so comparing two stamps as text compares them in
// time. The text takes 15 characters of the 32.
std::string LocalStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Goes around Database on purpose, so a test can build a file that the game itself would not make.
// SQLite creates the file if there is none.
void ExecOnFile(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    // The message is allocated by SQLite and must be released by it; after a success it is null,
    // which sqlite3_free accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The same count and seed give the same bytes again, so a test can make the expected content anew
// instead of keeping a copy.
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
        // The block closes the database before the file is read below, so no open connection still
        // has writes to bring into it.
        auto opened = Database::Open(folder, SettingsOnly());
        ASSERT_TRUE(opened) << opened.error;
        SqliteSettingsStore store(*opened.database);
        for (int i = 0; i < 2000; ++i) store.SetInt("key" + std::to_string(i), i);
    }
    fs::path file = folder / "velomire.db";
    std::string bytes = StorageTest::ReadBytes(file);
    // More than two pages of 4096 bytes, so cutting it in half loses real content and not just
    // part of the first page.
    ASSERT_GT(bytes.size(), 8192u);
    StorageTest::WriteBytes(file, bytes.substr(0, bytes.size() / 2));
}

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& folder)> damage;
    // Adds log and index files beside the damaged database, to check that they move along with it.
    bool withCompanions;
    // How the name of the file moved aside says why: "corrupt" or "foreign".
    const char* tag = "corrupt";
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
    // The stamps taken before and after Open bracket the one in the new name, so the test holds
    // even when a second passes in between.
    std::string before = LocalStamp(std::time(nullptr));

    StorageTest::LogCapture log;
    auto opened = Database::Open(folder.Path(), SettingsOnly());
    std::string after = LocalStamp(std::time(nullptr));
    ASSERT_TRUE(opened) << opened.error;

    fs::path aside = opened.movedAsideTo;
    std::smatch match;
    std::string asideName = aside.filename().string();
    // The whole name must match, so a counter after the stamp would fail: nothing else has taken
    // the name in this new folder.
    ASSERT_TRUE(std::regex_match(asideName, match,
                                 std::regex("velomire\\.db\\." + std::string(GetParam().tag) + "-(\\d{8}-\\d{6})")))
        << asideName;
    EXPECT_EQ(aside.parent_path(), folder.Path());
    // Compared as text, which works because the stamps sort by time.
    EXPECT_LE(before, match[1].str());
    EXPECT_GE(after, match[1].str());
    EXPECT_EQ(StorageTest::ReadBytes(aside), original);
    if (GetParam().withCompanions) {
        // Seed 2 and length 600 rebuild the log written above.
        EXPECT_EQ(StorageTest::ReadBytes(aside.string() + "-wal"), RandomBytes(600, 2));
        // The -shm file is only an index that SQLite rebuilds from the log; it moves, but its bytes may not.
        EXPECT_TRUE(fs::exists(aside.string() + "-shm"));
    }

    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    const std::string& line = log.lines[0].second;
    // The new name begins with the old one. The space after it makes sure that the original path
    // is named in its own right.
    EXPECT_NE(line.find(file.string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;

    {
        SqliteSettingsStore store(*opened.database);
        EXPECT_FALSE(store.HasKey("coins"));
        EXPECT_EQ(store.GetInt("level", 0), 0);
        store.SetInt("coins", 60);
    }
    // Closing first makes the next open a real second start that reads from disk.
    opened.database.reset();
    auto reopened = Database::Open(folder.Path(), SettingsOnly());
    ASSERT_TRUE(reopened) << reopened.error;
    EXPECT_TRUE(reopened.movedAsideTo.empty());
    EXPECT_EQ(SqliteSettingsStore(*reopened.database).GetInt("coins", 0), 60);
    // Still the one line from the first open: the new file is in order and gives no cause for
    // another.
    EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Storage, DamagedFile,
                         testing::Values(DamageCase{"RandomBytes", WriteRandomDatabase, false},
                                         DamageCase{"RandomBytesWithLogAndIndexFiles", WriteRandomDatabase, true},
                                         DamageCase{"TruncatedDatabase", WriteTruncatedDatabase, false},
                                         DamageCase{"SettingsTableOfTheWrongShape",
                                                    [](const fs::path& folder) {
                                                        // The name is right but there is no primary key, so
                                                        // the table could hold one key twice.
                                                        ExecOnFile(folder / "velomire.db",
                                                                   "CREATE TABLE settings(key TEXT, value TEXT);"
                                                                   "INSERT INTO settings VALUES('coins', '9')");
                                                    },
                                                    false},
                                         DamageCase{
                                             "SettingsIsAView",
                                             [](const fs::path& folder) {
                                                 // A view answers the same SELECT as the table would,
                                                 // so a check that only reads would accept it; the
                                                 // store also has to write.
                                                 ExecOnFile(
                                                     folder / "velomire.db",
                                                     "CREATE VIEW settings AS SELECT 'coins' AS key, 9 AS value");
                                             },
                                             false},
                                         DamageCase{"SettingsTableWithAColumnThatNeedsAValue",
                                                    [](const fs::path& folder) {
                                                        // An insert of only a key and a value would fail
                                                        // here, because owner may not be null and has no
                                                        // default.
                                                        ExecOnFile(folder / "velomire.db",
                                                                   "CREATE TABLE settings(key TEXT PRIMARY KEY, value "
                                                                   "INTEGER, owner TEXT NOT NULL)");
                                                    },
                                                    false},
                                         // Another program's file keeps its own journal mode and
                                         // every byte; the game's tables are not added to it.
                                         DamageCase{"AnotherProgramsDatabase",
                                                    [](const fs::path& folder) {
                                                        // A sound database with none of the game's tables is
                                                        // foreign, not corrupt, and the tag in its new name
                                                        // says so.
                                                        ExecOnFile(folder / "velomire.db",
                                                                   "CREATE TABLE notes(id INTEGER PRIMARY KEY, body "
                                                                   "TEXT); INSERT INTO notes(body) VALUES('keep me');"
                                                                   "CREATE TABLE tags(name TEXT)");
                                                    },
                                                    false, "foreign"}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Declares both tables in one file. With the outbox client's own schema, a bad outbox table is
// renamed inside the file and the file itself stays in place.
Database::Options GameTables() { return {{SqliteSettingsStore::Schema(), Platform::OutboxAnalyticsClient::Schema()}}; }

// Settings tables declared otherwise than the game declares them, yet good for its statements:
// the player's progress stays where it is and the store reads and writes it.
TEST(Database, AnEquivalentSettingsTableIsUsedAsItIs) {
    // The variants differ in type names, letter case, column order, extra columns and rowid use.
    // In each of them key is the whole primary key and a row can be added with just key and value.
    for (const char* create : {
             "CREATE TABLE settings(key TEXT PRIMARY KEY, value INT)",
             "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT)",
             "CREATE TABLE settings(Key VARCHAR(40) PRIMARY KEY NOT NULL, Value BIGINT, changed INTEGER DEFAULT 0)",
             "CREATE TABLE settings(value NUMERIC, key TEXT, PRIMARY KEY(key))",
             "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID",
         }) {
        SCOPED_TRACE(create);
        StorageTest::TempFolder folder;
        // The columns are named because one variant declares value before key.
        ExecOnFile(
            folder.Path() / "velomire.db",
            (std::string(create) + "; INSERT INTO settings(key, value) VALUES('level', 6), ('coins', 900)").c_str());
        StorageTest::LogCapture log;
        auto opened = Database::Open(folder.Path(), GameTables());
        ASSERT_TRUE(opened) << opened.error;
        EXPECT_TRUE(opened.movedAsideTo.empty());
        EXPECT_TRUE(log.lines.empty()) << log.lines[0].second;
        SqliteSettingsStore store(*opened.database);
        EXPECT_EQ(store.GetInt("level", 0), 6);
        // 900 + 25 = 925, so the old amount is used and not the default of 0.
        EXPECT_EQ(store.AddInt("coins", 25, 0), 925);
        store.SetInt("vibro", 1);
        // Nothing is left waiting, so the writes went into the old table and were not just kept in
        // memory.
        EXPECT_EQ(store.PendingChanges(), 0u);
        EXPECT_EQ(store.GetInt("vibro", 0), 1);
    }
}

// An outbox the game cannot use costs only the outbox: it is renamed aside inside the file, the
// settings stay, and the fresh outbox goes on from the old ids.
TEST(Database, AnUnusableOutboxAloneIsRenamedAsideAndTheSettingsStay) {
    // The first table lacks params and created_at; the second lacks created_at and AUTOINCREMENT.
    // Both can still hold the two old rows.
    for (const char* create : {
             "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT)",
             "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY, name TEXT, params TEXT)",
         }) {
        SCOPED_TRACE(create);
        StorageTest::TempFolder folder;
        ExecOnFile(folder.Path() / "velomire.db",
                   (std::string("CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                                "INSERT INTO settings VALUES('level', 11);") +
                    create + "; INSERT INTO analytics_events(id, name) VALUES(41, 'old'), (42, 'older')")
                       .c_str());
        StorageTest::LogCapture log;
        auto opened = Database::Open(folder.Path(), GameTables());
        ASSERT_TRUE(opened) << opened.error;
        EXPECT_TRUE(opened.movedAsideTo.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
        std::smatch match;
        // The new table name carries a time stamp that the test cannot know, so it is taken from
        // the warning.
        ASSERT_TRUE(
            std::regex_search(log.lines[0].second, match, std::regex(R"(analytics_events_unusable_\d{8}_\d{6})")))
            << log.lines[0].second;
        EXPECT_EQ(SqliteSettingsStore(*opened.database).GetInt("level", 0), 11);

        // A table name cannot be a bound parameter. Here it is joined into the SQL, and the
        // pattern above limits it to letters, digits and underscores.
        Statement kept = opened.database->Prepare("SELECT count(*) FROM " + match.str());
        ASSERT_EQ(kept.Step(), Statement::StepResult::Row) << kept.ErrorMessage();
        EXPECT_EQ(kept.ColumnInt64(0), 2) << "the old rows are kept under the new name";
        // Ends the read before the insert below starts.
        kept.Reset();
        Statement insert = opened.database->Prepare(
            "INSERT INTO analytics_events(name, params, created_at) VALUES('level_start', '{}', 0) RETURNING id");
        ASSERT_EQ(insert.Step(), Statement::StepResult::Row) << insert.ErrorMessage();
        // The fresh table would start at 1 by itself, so the highest old id, 42, has to be carried
        // over.
        EXPECT_GT(insert.ColumnInt64(0), 42) << "an id a collector may have seen is not given again";
        insert.Reset();
    }
}

// Both opens happen in this one process, so the lock must also hold between two databases of the
// same process. That is also why the error must name this test's own process id.
TEST(Database, AFolderHeldByARunningGameIsRefusedToASecondOneAndFreedWhenItCloses) {
    StorageTest::TempFolder folder;
    Database::Options exclusive = SettingsOnly();
    exclusive.exclusive = true;
    auto first = Database::Open(folder.Path(), exclusive);
    ASSERT_TRUE(first) << first.error;
    SqliteSettingsStore(*first.database).SetInt("coins", 3);

    auto second = Database::Open(folder.Path(), exclusive);
    EXPECT_FALSE(second);
    EXPECT_NE(second.error.find("another game is already running on data folder " + folder.Path().string()),
              std::string::npos)
        << second.error;
    EXPECT_NE(second.error.find("process " + std::to_string(::getpid())), std::string::npos) << second.error;
    // Without the exclusive option the same folder opens even while it is held, and the value
    // already written can be read.
    auto reader = Database::Open(folder.Path(), SettingsOnly());
    ASSERT_TRUE(reader) << "a tool that does not ask for the folder still reads it: " << reader.error;
    EXPECT_EQ(SqliteSettingsStore(*reader.database).GetInt("coins", 0), 3);

    // The lock goes with the database object, so no restart or clean-up is needed before the next
    // open.
    first.database.reset();
    auto after = Database::Open(folder.Path(), exclusive);
    ASSERT_TRUE(after) << after.error;
    EXPECT_EQ(SqliteSettingsStore(*after.database).GetInt("coins", 0), 3);
}

// Root writes through file modes, so the check runs in a child that gives up root first.
int AsOrdinaryUser(const std::function<int()>& check) {
    // The check reports by number because an expectation that fails in a child process would not
    // be counted in the parent. Its codes must fit in an exit status and stay clear of 97 and 98.
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, as a process that has given up root may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(97);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 97 means that root could not be given up, 98 that the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A file or folder the game may not write is refused at start with one line, instead of a game
// that plays on saving nothing.
TEST(Database, AReadOnlyFileOrFolderIsRefusedAtStartAndLeftAsItIs) {
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
        const char* mentions;
    };
    const fs::perms all = fs::perms::all;
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder needs the execute bit to be entered. Without it the file inside could not be
    // reached at all, which would be another case.
    const fs::perms listable = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const Case cases[] = {
        {"ReadOnlyFile", readOnly, all, "is read-only"},
        {"ReadOnlyFolder", all, listable, "permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageTest::TempFolder temp;
        const fs::path folder = temp.Path() / "data";
        {
            // The folder does not exist yet; Open makes it together with the file.
            auto made = Database::Open(folder, SettingsOnly());
            ASSERT_TRUE(made) << made.error;
            SqliteSettingsStore(*made.database).SetInt("level", 8);
        }
        const std::string before = StorageTest::ReadBytes(folder / "velomire.db");
        // The child runs as another user and has to pass through the outer folder to reach the
        // data folder.
        fs::permissions(temp.Path(), all);
        fs::permissions(folder / "velomire.db", c.file);
        fs::permissions(folder, c.folder);
        // Returns the number of the first check that fails, or 0; the meanings stand beside the
        // expectation below.
        const int result = AsOrdinaryUser([&] {
            Database::Options options = SettingsOnly();
            options.exclusive = true;
            auto opened = Database::Open(folder, options);
            if (opened) return 1;
            if (opened.error.find(c.mentions) == std::string::npos) return 2;
            if (opened.error.find(folder.string()) == std::string::npos) return 3;
            return opened.error.find('\n') == std::string::npos ? 0 : 4;
        });
        // Write access is given back before any expectation, so the temporary folder can be
        // removed whatever the result.
        fs::permissions(folder, all);
        fs::permissions(folder / "velomire.db", all);
        EXPECT_EQ(result, 0) << "1: opened, 2: no reason given, 3: no path named, 4: more than one line";
        // The refusal must come before anything is written, so the file is compared byte for byte.
        EXPECT_EQ(StorageTest::ReadBytes(folder / "velomire.db"), before);
        EXPECT_EQ(fs::exists(folder / "velomire.db.corrupt-"), false);
    }
}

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
    // The open may fall in any of the five seconds, so each taken name followed by -1 is accepted.
    for (const fs::path& name : earlier) counted = counted || opened.movedAsideTo == fs::path(name.string() + "-1");
    EXPECT_TRUE(counted) << opened.movedAsideTo;
    EXPECT_EQ(StorageTest::ReadBytes(opened.movedAsideTo), RandomBytes(2048, 4));
    // Only the newest few copies stay; the others are removed, never overwritten.
    int left = 0;
    for (int second = 0; second < 5; ++second) {
        if (!fs::exists(earlier[second])) continue;
        ++left;
        EXPECT_EQ(StorageTest::ReadBytes(earlier[second]), "earlier " + std::to_string(second));
    }
    // The copy just made counts towards the limit, so one fewer of the earlier ones stays.
    EXPECT_EQ(left, Database::CopiesKept - 1);
    // One line for the move and one for the removal of old copies.
    EXPECT_EQ(log.lines.size(), 2u);
}

struct FolderCase {
    const char* name;
    std::function<fs::path(const fs::path& temp)> folder;
    // Text the error must contain; where there is none, the error must contain the folder's path
    // instead.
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
    // Logging here too would report one failure twice.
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

// A lock says nothing about damage. Moving the file aside for it would take a good database away
// from the program that is using it.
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
    // With no waiting time the open gives up at once instead of holding up the test.
    options.busyTimeout = std::chrono::milliseconds(0);
    auto locked = Database::Open(folder.Path(), options);
    EXPECT_FALSE(locked);
    EXPECT_NE(locked.error.find("in use"), std::string::npos) << locked.error;
    EXPECT_NE(locked.error.find(file.string()), std::string::npos) << locked.error;

    // Ends the exclusive transaction and so frees the file; the row written inside the other
    // connection can then be read.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
    auto opened = Database::Open(folder.Path(), options);
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_EQ(SqliteSettingsStore(*opened.database).GetInt("coins", 0), 5);
}

// A declaration made for this test, not the outbox client's own. The last part of the test below
// shows the difference: a mismatch with it moves the whole file aside, not just the table.
TableSchema AnalyticsTable() {
    return {"analytics_events",
            "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, params TEXT NOT NULL, "
            "created_at INTEGER NOT NULL)"};
}

TEST(Database, AnotherOwnersTableIsCreatedCheckedAndFilledThroughBoundParameters) {
    StorageTest::TempFolder folder;
    // Holds a quote, a bracket and a DROP statement. Joined into the SQL it would end the string
    // early; as a bound parameter it must come back unchanged.
    const std::string params = R"({"level":3,"note":"it's'); DROP TABLE settings;--"})";
    // Too large for 32 bits, so it also shows that the full 64 bits are stored.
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
        // The insert stopped at its returned row; the reset finishes it before the database
        // closes.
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
        // One row and no more: opening the file again neither lost nor doubled it.
        EXPECT_EQ(select.Step(), Statement::StepResult::Done);
    }

    // A later version declaring a different shape finds the old table damaged, not silently reused.
    options.tables[1].createStatement = "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY, name TEXT NOT NULL)";
    StorageTest::LogCapture log;
    auto reshaped = Database::Open(folder.Path(), options);
    ASSERT_TRUE(reshaped) << reshaped.error;
    EXPECT_FALSE(reshaped.movedAsideTo.empty());
    // The single line must also name the table that did not match, as the file holds two.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("analytics_events"), std::string::npos) << log.lines[0].second;
}

// A bad statement comes back as an object that holds its error. Every later step on it fails as
// well, so a caller that skips the check still gets an error.
TEST(Database, PrepareRejectsWhatItCannotRunSafely) {
    StorageTest::TempFolder folder;
    auto opened = Database::Open(folder.Path(), SettingsOnly());
    ASSERT_TRUE(opened) << opened.error;
    struct Case {
        const char* sql;
        const char* mentions;
    };
    // The first case is why text after the first statement is refused: SQLite prepares only the
    // first one and would leave the DELETE unrun without a word.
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
    // The statement has one parameter, so index 2 is out of range and the call returns false.
    EXPECT_FALSE(statement.BindInt64(2, 4));
    // Only blank space follows the semicolon, which does not count as a second statement.
    Statement tail = opened.database->Prepare("SELECT 1;  \n");
    EXPECT_TRUE(tail.IsValid()) << tail.ErrorMessage();
}

TEST(Database, DeclaringATableWhoseStatementDoesNotCreateItIsAnError) {
    StorageTest::TempFolder folder;
    // The first statement runs but makes a table of another name; the second does not parse. Both
    // leave the declared table missing, and the error must name it.
    for (const char* statement : {"CREATE TABLE other(x INTEGER)", "CREATE TABL settings(x)"}) {
        SCOPED_TRACE(statement);
        auto opened = Database::Open(folder.Path(), {{TableSchema{"settings", statement}}});
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.error.find("settings"), std::string::npos) << opened.error;
    }
}

// Sets or unsets an environment variable for one scope and puts the old state back at the end, so
// a test does not change the folder that later ones see.
class Environment {
public:
    Environment(const char* name, const char* value) : name(name) {
        // Copied at once, because setenv may invalidate the pointer that getenv returned.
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
    // A copy would restore the variable a second time, perhaps after someone else had set it
    // again.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the test passes literals.
    const char* name;
    // Without a value the variable was unset, which is not the same as set to an empty text.
    std::optional<std::string> saved;
};

TEST(Database, DefaultDataFolderFollowsTheUsersDataHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // A relative data home is ignored in favour of the one under HOME. With no usable value in
    // either, the result is an error and no folder.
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
        // Exactly one of folder and error is filled in.
        EXPECT_EQ(result.error.empty(), c.expected[0] != '\0') << result.error;
    }
}

// Only the storage and analytics code may reach the raw connection; the rest of the game goes
// through Statement, which keeps outside values out of SQL text.
TEST(Database, OnlyStorageAndAnalyticsSourcesReachTheRawConnection) {
    const fs::path root = VELOMIRE_SOURCE_DIR;
    // A wrong root would find no sources and so no offenders. This stops the test before such an
    // empty scan could pass.
    ASSERT_TRUE(fs::exists(root / "platform" / "storage" / "DatabaseHandle.h")) << root;
    std::vector<std::string> offenders;
    int allowedUsers = 0;
    for (const char* top : {"platform", "framework", "game", "screens", "app"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::string text = StorageTest::ReadBytes(entry.path());
            // A plain text search, so a mention in a comment counts as use too.
            bool raw = text.find("<sqlite3.h>") != std::string::npos ||
                       text.find("storage/DatabaseHandle.h") != std::string::npos;
            if (!raw) continue;
            fs::path relative = fs::relative(entry.path(), root);
            std::string owner = relative.parent_path().generic_string();
            // Compares only the start of the path, so subfolders of the two are allowed as well.
            if (owner.starts_with("platform/storage") || owner.starts_with("platform/analytics")) {
                ++allowedUsers;
            } else {
                offenders.push_back(relative.generic_string());
            }
        }
    }
    // Guards against a scan that has stopped matching, for example after the header is renamed,
    // and would then find no offender anywhere.
    EXPECT_GE(allowedUsers, 2) << "the scan should see the storage sources that use the connection";
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}

}  // namespace
