/*
 * Checks the SQLite settings store against real database files: persistence, odd stored values,
 * failed writes, locks and concurrent adding. Most tests open a Database in a temporary folder,
 * drive a SqliteSettingsStore on it and then look at the file through a separate SQLite
 * connection, so a value still held only in memory can't pass for a saved one. Where log lines are
 * counted, LogCapture starts after the store is open, so the counts leave out whatever opening
 * logs. The store works on a Database it is handed by reference, so the tests keep the database
 * alive longer than the store.
 */
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/DatabaseHandle.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;

Database::Options SettingsOnly() { return {{SqliteSettingsStore::Schema()}}; }

// Opens the folder's database with the settings table and also fails the test if the open moved a
// file aside. It uses EXPECT because ASSERT macros return without a value, which a function
// returning a pointer can't do.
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
    // SQLite allocates the message, so it has to be freed with sqlite3_free, which accepts the
    // null left when no error occurred.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Reads a key through a read-only connection of its own, so it sees only what has been committed.
// Any step that yields no row gives -999, which the tests take to mean the key is absent; don't
// use -999 as a stored value here.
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
    // The scope above has closed both the store and its database, so these values can only come
    // from the file.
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
    // Reading from a second connection between the calls, with no WritePending, shows that each
    // write commits by itself.
    EXPECT_EQ(ReadOnFile(database->Path(), "coins"), 40);
    store.SetInt("coins", 41);
    EXPECT_EQ(ReadOnFile(database->Path(), "coins"), 41);
    store.DeleteKey("coins");
    EXPECT_EQ(ReadOnFile(database->Path(), "coins"), -999);
}

// Finds copies by the start of their names, since the rest of the name varies. The main database
// file doesn't match the prefix, and the order of the results is unspecified.
std::vector<std::filesystem::path> KeptCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("velomire.db.kept-")) copies.push_back(entry.path());
    }
    return copies;
}

// What a value the file holds reads as: in range as it is, beyond it at the nearest limit, a real
// cut to a whole number, and what is no number at all as the default.
TEST(SqliteSettingsStore, StoredValuesAreClampedWhereTheyCanBeAndOthersReadAsTheDefaultWithOneWarning) {
    StorageTest::TempFolder folder;
    // The returned database is dropped at once; this call is only there to create the file and its
    // settings table for the raw inserts below.
    OpenOrFail(folder.Path());
    ExecOnFile(folder.Path() / "velomire.db",
               "INSERT INTO settings VALUES ('huge', 4611686018427387904), ('tooSmall', -2147483649),"
               " ('word', 'abc'), ('fraction', 1.5), ('negativeReal', -1e300), ('bytes', x'01'),"
               " ('max', 2147483647), ('min', -2147483648), ('digits', '12')");
    // One stored value, the number GetInt must give for it with a default of 5, and a piece of the
    // expected warning, or null where the read must be silent.
    struct Case {
        const char* key;
        std::int32_t reads;
        const char* warning;
    };
    const Case cases[] = {
        {"huge", 2147483647, "4611686018427387904, beyond a 32-bit integer"},
        {"tooSmall", -2147483647 - 1, "-2147483649, beyond"},
        {"word", 5, "'abc', not a 32-bit integer"},
        {"fraction", 1, "1.5, beyond"},
        {"negativeReal", -2147483647 - 1, "-1.0000000000000001e+300"},
        {"bytes", 5, "a blob of 1 bytes"},
        {"max", 2147483647, nullptr},
        {"min", -2147483647 - 1, nullptr},
        {"digits", 12, nullptr},
    };
    auto database = OpenOrFail(folder.Path());
    SqliteSettingsStore store(*database);
    StorageTest::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        log.lines.clear();
        // Three reads show that the warning isn't repeated. The default of 5 differs from every
        // clamped or cut result, so a 5 can only mean the default was used.
        for (int read = 0; read < 3; ++read) EXPECT_EQ(store.GetInt(c.key, 5), c.reads);
        EXPECT_TRUE(store.HasKey(c.key));
        if (c.warning == nullptr) {
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u) << "one warning however often the key is read";
        EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
        EXPECT_NE(log.lines[0].second.find("\"" + std::string(c.key) + "\""), std::string::npos) << log.lines[0].second;
        EXPECT_NE(log.lines[0].second.find(c.warning), std::string::npos) << log.lines[0].second;
    }
}

// A value the store could not read exactly is not overwritten before the file is copied aside;
// one copy, made at the first such overwrite, keeps every one of them.
TEST(SqliteSettingsStore, OverwritingAValueItCouldNotReadKeepsACopyOfTheFileFirst) {
    StorageTest::TempFolder folder;
    OpenOrFail(folder.Path());
    const std::filesystem::path file = folder.Path() / "velomire.db";
    ExecOnFile(file, "INSERT INTO settings VALUES ('level', 4611686018427387904), ('vibro', 'on'), ('coins', 40)");
    auto database = OpenOrFail(folder.Path());
    SqliteSettingsStore store(*database);
    StorageTest::LogCapture log;

    store.SetInt("coins", 41);
    EXPECT_TRUE(KeptCopies(folder.Path()).empty()) << "a value read as it is needs no copy";
    EXPECT_TRUE(log.lines.empty());

    // The stored 2 to the power 62 reads as 2147483647, and adding 1 must stay at that limit
    // instead of wrapping to a negative number.
    EXPECT_EQ(store.AddInt("level", 1, 0), 2147483647);
    std::vector<std::filesystem::path> copies = KeptCopies(folder.Path());
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(log.lines.size(), 2u) << "the read's warning and the copy's line";
    EXPECT_NE(log.lines[1].second.find(copies[0].string()), std::string::npos) << log.lines[1].second;
    EXPECT_NE(log.lines[1].second.find("\"level\""), std::string::npos) << log.lines[1].second;
    EXPECT_EQ(ReadOnFile(file, "level"), 2147483647);
    // The copy has to hold the original number, not the clamped one, which shows it was made
    // before the overwrite.
    EXPECT_EQ(ReadOnFile(copies[0], "level"), std::int64_t{1} << 62);

    store.SetInt("vibro", 1);
    EXPECT_EQ(KeptCopies(folder.Path()).size(), 1u) << "the one copy already keeps this value too";
    EXPECT_EQ(ReadOnFile(file, "vibro"), 1);
    // ReadOnFile would turn the text 'on' into the integer 0, so this value is fetched as text by
    // hand.
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copies[0].c_str(), &copy, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(copy, "SELECT value FROM settings WHERE key = 'vibro'", -1, &select, nullptr);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    // The text belongs to the statement, so it is copied into a string before the statement is
    // finalized.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))), "on");
    sqlite3_finalize(select);
    sqlite3_close(copy);
}

// A file that fails every write (full, or turned read-only under the game) is reported once; the
// changes wait in memory and all reach the file once it can be written again.
TEST(SqliteSettingsStore, AFailingFileIsReportedOnceAndItsChangesAreSavedWhenItRecovers) {
    StorageTest::TempFolder folder;
    Database::Options options = SettingsOnly();
    // With no waiting time after a failure, the WritePending call that follows the recovery below
    // can succeed straight away.
    options.retryAfterFailure = std::chrono::milliseconds(0);
    auto opened = Database::Open(folder.Path(), options);
    ASSERT_TRUE(opened) << opened.error;
    Database& database = *opened.database;
    SqliteSettingsStore store(database);
    store.SetInt("coins", 10);
    store.SetInt("level", 4);
    // query_only applies to one connection, so it must be set on the one the store writes through.
    // Writes there then fail while ReadOnFile, on its own connection, still works.
    sqlite3* connection = Platform::DatabaseHandle::Get(database);
    ASSERT_EQ(sqlite3_exec(connection, "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);

    StorageTest::LogCapture log;
    // 10 plus 200 single coins makes the 210 expected below, though the file stays at 10 until it
    // can be written again.
    for (int coin = 0; coin < 200; ++coin) store.AddInt("coins", 1, 0);
    store.SetInt("vibro", 1);
    store.DeleteKey("level");
    for (int frame = 0; frame < 50; ++frame) store.WritePending();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    EXPECT_NE(log.lines[0].second.find(database.Path().string()), std::string::npos) << log.lines[0].second;
    EXPECT_NE(log.lines[0].second.find("progress is not being saved"), std::string::npos) << log.lines[0].second;
    EXPECT_EQ(store.GetInt("coins", 0), 210) << "the game plays on with what it has";
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(ReadOnFile(database.Path(), "coins"), 10);
    // Over 200 changes touch just three keys, coins, vibro and level, so at most three may be
    // waiting.
    EXPECT_LE(store.PendingChanges(), 3u) << "changes to one key fold together";

    ASSERT_EQ(sqlite3_exec(connection, "PRAGMA query_only = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    store.WritePending();
    EXPECT_EQ(store.PendingChanges(), 0u);
    EXPECT_EQ(ReadOnFile(database.Path(), "coins"), 210);
    EXPECT_EQ(ReadOnFile(database.Path(), "vibro"), 1);
    // A deletion waits like any other change, so the row for level, saved as 4 earlier, must be
    // gone now.
    EXPECT_EQ(ReadOnFile(database.Path(), "level"), -999);
    // The recovery adds one Info line after the single Error.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].first, LogLevel::Info);
}

// Another program holding the file's lock delays the writes but loses none of them, and the last
// ones still reach the file when the store closes while the lock is held a little longer.
TEST(SqliteSettingsStore, WritesWaitOutAnotherProgramsLockAndNoneIsDropped) {
    StorageTest::TempFolder folder;
    auto database = OpenOrFail(folder.Path());
    const std::filesystem::path file = database->Path();
    auto store = std::make_unique<SqliteSettingsStore>(*database);
    store->SetInt("coins", 100);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    StorageTest::LogCapture log;
    // Each sum builds on the one before, from 101 up to 120, even though none can reach the file
    // while the lock is held.
    for (int coin = 0; coin < 20; ++coin) EXPECT_EQ(store->AddInt("coins", 1, 0), 101 + coin);
    store->SetInt("startCount", 3);
    store->WritePending();
    EXPECT_GT(store->PendingChanges(), 0u);
    // Reading 100 here relies on write-ahead logging, where readers aren't blocked by an exclusive
    // transaction. With a rollback journal the read would find no row and give -999.
    EXPECT_EQ(ReadOnFile(file, "coins"), 100) << "nothing went past the lock";
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    store->WritePending();
    EXPECT_EQ(store->PendingChanges(), 0u);
    EXPECT_EQ(ReadOnFile(file, "coins"), 120);
    EXPECT_EQ(ReadOnFile(file, "startCount"), 3);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->AddInt("coins", 5, 0);
    // Frees the lock after 300 ms from another thread, because the main thread is busy closing the
    // store by then. The main thread leaves this connection alone until the join.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // Closing must wait for the lock and then write the last 5 coins, giving 125.
    store.reset();
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(ReadOnFile(file, "coins"), 125);
    // Waiting for a lock is not a failure, so lower levels may be logged but no Error.
    for (const auto& [level, line] : log.lines) EXPECT_NE(level, LogLevel::Error) << line;
}

// Sums are made by SQLite inside one statement, so two writers adding to one key at the same
// time lose nothing of each other's.
TEST(SqliteSettingsStore, TwoWritersAddingToOneKeyLoseNothing) {
    StorageTest::TempFolder folder;
    // Creates the file and table before the threads start, so they compete over adding and not
    // over setting up the database.
    OpenOrFail(folder.Path());
    constexpr int kEach = 300;
    // Each thread opens its own database and store, so the two writers meet only in the file. If a
    // sum were read and then written back, both could read 10 and both write 11, losing a coin.
    auto writer = [&] {
        auto database = OpenOrFail(folder.Path());
        SqliteSettingsStore store(*database);
        for (int coin = 0; coin < kEach; ++coin) store.AddInt("coins", 1, 0);
    };
    std::thread first(writer);
    std::thread second(writer);
    first.join();
    second.join();
    // Both stores were closed when their threads ended, so all 600 coins must be in the file by
    // now.
    EXPECT_EQ(ReadOnFile(folder.Path() / "velomire.db", "coins"), 2 * kEach);
}

TEST(SqliteSettingsStore, RefusesADatabaseOpenedWithoutTheSettingsTable) {
    StorageTest::TempFolder folder;
    // Empty options name no settings schema. The open itself must still succeed, and it is the
    // store's constructor that has to refuse.
    auto opened = Database::Open(folder.Path(), {});
    ASSERT_TRUE(opened) << opened.error;
    EXPECT_THROW(SqliteSettingsStore store(*opened.database), std::logic_error);
}

}  // namespace
