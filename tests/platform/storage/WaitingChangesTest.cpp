/*
 * Checks that settings changes which could not enter the database wait in a file beside it and are
 * saved at the next open. One test forks a child that plays the game while the parent locks the
 * database through a second SQLite connection, kills the child and reopens the folder. Single
 * bytes sent over two pipes fix the order: open, lock, change, kill. The other test writes the
 * waiting file by hand, to control its exact bytes, and then opens the database.
 */
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Platform::Database;
using Platform::LogLevel;
using Platform::SqliteSettingsStore;

using StorageTest::SettingsDatabaseOptions;

bool Send(int fd, char c) { return ::write(fd, &c, 1) == 1; }

bool Receive(int fd, char expected) {
    char c = 0;
    // End of file, a read error and an unexpected byte all give false.
    return ::read(fd, &c, 1) == 1 && c == expected;
}

// A game killed while another program holds the file's lock: the changes that waited for the lock
// were kept beside the file, and the next start saves them.
TEST(WaitingChanges, AGameKilledWhileAnotherProgramHoldsTheFileLosesNoChange) {
    StorageTest::TempFolder folder;
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        Platform::Log::SetSink([](LogLevel, std::string_view) {});
        // Opened after the fork, because a SQLite connection must not be carried across one.
        auto opened = Database::Open(folder.Path(), SettingsDatabaseOptions());
        // _exit runs no destructors, so the child does not remove the folder the parent still
        // needs.
        if (!opened) ::_exit(2);
        SqliteSettingsStore store(*opened.database);
        store.SetInt("coins", 10);
        store.SetInt("vibro", 1);
        if (!Send(toParent[1], 'o') || !Receive(toChild[0], 'l')) ::_exit(3);
        // The parent holds the lock by now, so these changes have to wait. Coins go from 10 to 10
        // + 30 * 2 = 70, and level ends at 30.
        for (int race = 1; race <= 30; ++race) {
            store.AddInt("coins", 2, 0);
            store.SetInt("level", race);
            store.WritePending();
        }
        store.DeleteKey("vibro");
        store.WritePending();
        // Zero would mean that the lock held nothing back, and the kill would then prove nothing.
        if (store.PendingChanges() == 0) ::_exit(4);
        Send(toParent[1], 'd');
        ::pause();
        ::_exit(5);
    }
    ASSERT_TRUE(Receive(toParent[0], 'o')) << "the game did not open its folder";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder.Path() / "velomire.db").c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, while a plain BEGIN would put it off until a later
    // statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(Send(toChild[1], 'l'));
    const bool done = Receive(toParent[0], 'd');
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);
    ASSERT_TRUE(done) << "the game ended before its changes waited, exit " << WEXITSTATUS(status);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    ASSERT_TRUE(fs::exists(folder.Path() / Database::PendingFileName));

    StorageTest::LogCapture log;
    {
        // The inner scope closes this database before the folder is opened again below.
        auto reopened = Database::Open(folder.Path(), SettingsDatabaseOptions());
        ASSERT_TRUE(reopened) << reopened.error;
        SqliteSettingsStore store(*reopened.database);
        EXPECT_EQ(store.GetInt("coins", 0), 70);
        EXPECT_EQ(store.GetInt("level", 0), 30);
        EXPECT_FALSE(store.HasKey("vibro"));
        EXPECT_EQ(store.PendingChanges(), 0u);
    }
    EXPECT_FALSE(fs::exists(folder.Path() / Database::PendingFileName)) << "saved, so no longer waiting";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Info);
    EXPECT_NE(log.lines[0].second.find("waiting in"), std::string::npos) << log.lines[0].second;
    // The waiting file is gone by now, so this 70 has to come from the database.
    auto again = Database::Open(folder.Path(), SettingsDatabaseOptions());
    ASSERT_TRUE(again) << again.error;
    EXPECT_EQ(SqliteSettingsStore(*again.database).GetInt("coins", 0), 70) << "in the file itself";
}

// A crash can cut the last line short: the whole lines before it are saved, the cut one is left
// out with one warning, and a key of any bytes comes back as it was.
TEST(WaitingChanges, ALineCutShortIsLeftOutAndTheWholeOnesAreSaved) {
    StorageTest::TempFolder folder;
    {
        auto made = Database::Open(folder.Path(), SettingsDatabaseOptions());
        ASSERT_TRUE(made) << made.error;
        SqliteSettingsStore store(*made.database);
        store.SetInt("coins", 500);
        store.SetInt("level", 3);
    }
    // "coins" 900, then the key "a b\n" 7, then "level" cut short.
    StorageTest::WriteBytes(folder.Path() / Database::PendingFileName, "S 900 636f696e73\nS -7 6120620a\nS 9 6c6576");
    StorageTest::LogCapture log;
    auto opened = Database::Open(folder.Path(), SettingsDatabaseOptions());
    ASSERT_TRUE(opened) << opened.error;
    SqliteSettingsStore store(*opened.database);
    EXPECT_EQ(store.GetInt("coins", 0), 900);
    EXPECT_EQ(store.GetInt("a b\n", 0), -7);
    // The third line lacks its newline, so its 9 is dropped and level keeps the 3 saved before.
    EXPECT_EQ(store.GetInt("level", 0), 3);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
    EXPECT_NE(log.lines[0].second.find("line 3"), std::string::npos) << log.lines[0].second;
}

}  // namespace
