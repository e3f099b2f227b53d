/*
 * Checks that one game at a time can hold a data folder and its database, and that the folder
 * stays tidy. The first tests put links, pipes and folders where the lock file belongs and expect
 * a refusal that leaves the rest of the disk alone. Others reach one database through two folders,
 * by hard link or bind mount, where two lock files would not notice each other. The last fills a
 * folder with old copies and checks which ones an open removes.
 */
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Platform::Database;
using Platform::SqliteSettingsStore;

using StorageTest::SettingsDatabaseOptions;

struct LockCase {
    // Also used as the end of the test's name, so it must hold no spaces.
    const char* name;
    // Puts something in place of the lock file; `outside` is a folder beside the data folder.
    std::function<void(const fs::path& lock, const fs::path& outside)> make;
    const char* says;
};

class HostileLockFile : public testing::TestWithParam<LockCase> {};

// Whatever stands at velomire.lock, the game writes nothing outside its folder and refuses in one
// line what is not a lock file of its own.
TEST_P(HostileLockFile, IsRefusedInOneLineAndNothingOutsideTheFolderIsTouched) {
    StorageTest::TempFolder temp;
    const fs::path data = temp.Path() / "data";
    const fs::path outside = temp.Path() / "outside";
    fs::create_directories(data);
    fs::create_directories(outside);
    // A lock file opened for writing through a link would change this file, so its bytes are
    // compared after the refusal.
    StorageTest::WriteBytes(outside / "precious", "the player's own file");
    // The obstacle must be in place before Open, which would otherwise make an ordinary lock file
    // there.
    GetParam().make(data / "velomire.lock", outside);

    auto opened = Database::Open(data, SettingsDatabaseOptions());
    EXPECT_FALSE(opened);
    // The error must name the lock file, give the reason for this case and fit on one line.
    EXPECT_NE(opened.error.find((data / "velomire.lock").string()), std::string::npos) << opened.error;
    EXPECT_NE(opened.error.find(GetParam().says), std::string::npos) << opened.error;
    EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
    EXPECT_EQ(StorageTest::ReadBytes(outside / "precious"), "the player's own file");
    // This is where the dangling link points. Creating the lock file through that link would make
    // it appear.
    EXPECT_FALSE(fs::exists(outside / "made-by-the-game"));
    EXPECT_FALSE(fs::exists(data / "velomire.db")) << "a refused folder is left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Storage, HostileLockFile,
    testing::Values(
        LockCase{"SymlinkToAFile",
                 [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside / "precious", lock); },
                 "symbolic link"},
        LockCase{"DanglingSymlink",
                 [](const fs::path& lock, const fs::path& outside) {
                     // The target does not exist, so a plain check for existence would take the
                     // lock file to be absent.
                     fs::create_symlink(outside / "made-by-the-game", lock);
                 },
                 "symbolic link"},
        LockCase{
            "HardLinkToAFile",
            [](const fs::path& lock, const fs::path& outside) { fs::create_hard_link(outside / "precious", lock); },
            "hard-linked"},
        LockCase{"Fifo", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
                 "not a regular file"},
        LockCase{"Folder", [](const fs::path& lock, const fs::path&) { fs::create_directories(lock); },
                 "not a regular file"}),
    [](const testing::TestParamInfo<LockCase>& info) { return info.param.name; });

// One database reached through two folders: each folder has a lock file of its own, but the file
// is one, so the second game on it is refused until the first has closed it.
TEST(DataFolderLock, OneDatabaseReachedThroughTwoFoldersIsRefusedTheSecondTime) {
    StorageTest::TempFolder temp;
    const fs::path first = temp.Path() / "first";
    const fs::path second = temp.Path() / "second";
    {
        auto made = Database::Open(first, SettingsDatabaseOptions());
        ASSERT_TRUE(made) << made.error;
        SqliteSettingsStore(*made.database).SetInt("coins", 70);
    }
    fs::create_directories(second);
    // From here the two folders hold two names of one file, while each still gets its own lock
    // file.
    fs::create_hard_link(first / "velomire.db", second / "velomire.db");

    auto held = Database::Open(first, SettingsDatabaseOptions());
    ASSERT_TRUE(held) << held.error;
    // This needs held to be alive; once it is closed, the same call succeeds below.
    auto refused = Database::Open(second, SettingsDatabaseOptions());
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("already open in another game"), std::string::npos) << refused.error;
    EXPECT_NE(refused.error.find((second / "velomire.db").string()), std::string::npos) << refused.error;
    EXPECT_EQ(refused.error.find('\n'), std::string::npos) << refused.error;
    // The refused open must not have disturbed the holder: 70 + 5 = 75 is then read back through
    // the other folder.
    SqliteSettingsStore(*held.database).AddInt("coins", 5, 0);
    held.database.reset();

    auto after = Database::Open(second, SettingsDatabaseOptions());
    ASSERT_TRUE(after) << after.error;
    EXPECT_EQ(SqliteSettingsStore(*after.database).GetInt("coins", 0), 75);
}

// The same through a second mount of the file itself into another folder.
TEST(DataFolderLock, OneDatabaseMountedIntoASecondFolderIsRefusedTheSecondTime) {
    StorageTest::TempFolder temp;
    const fs::path first = temp.Path() / "first";
    const fs::path second = temp.Path() / "second";
    {
        auto made = Database::Open(first, SettingsDatabaseOptions());
        ASSERT_TRUE(made) << made.error;
        SqliteSettingsStore(*made.database).SetInt("coins", 70);
    }
    fs::create_directories(second);
    // Mounting over a file needs a file at the target, even an empty one.
    StorageTest::WriteBytes(second / "velomire.db", "");
    if (::geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
    if (::mount((first / "velomire.db").c_str(), (second / "velomire.db").c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "a bind mount is not allowed here: " << std::strerror(errno);
    }
    // Ends the mount even when an assertion leaves the test early. It is declared after temp and
    // before the databases, so the databases close first, then the mount goes, and then the
    // folder.
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{second / "velomire.db"};
    auto held = Database::Open(first, SettingsDatabaseOptions());
    ASSERT_TRUE(held) << held.error;
    // A bind mount shows the same inode but adds no hard link, so a check of the link count would
    // not notice this case.
    auto refused = Database::Open(second, SettingsDatabaseOptions());
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("already open in another game"), std::string::npos) << refused.error;
}

// Copies of the file made over many starts stay few: the newest of each kind are kept, older ones
// removed in one line per kind, and files the game did not name are left alone.
TEST(DataFolderLock, OnlyTheNewestCopiesOfEachKindAreKept) {
    StorageTest::TempFolder temp;
    const fs::path data = temp.Path() / "data";
    fs::create_directories(data);
    const std::vector<std::string> kinds = {"kept", "corrupt", "foreign"};
    for (const std::string& kind : kinds) {
        // Seven copies of each kind: five days with one each, and two more in the last day's
        // second. Three stay, so four go.
        for (int day = 1; day <= 5; ++day) {
            const std::string name = "velomire.db." + kind + "-2026120" + std::to_string(day) + "-120000";
            StorageTest::WriteBytes(data / name, kind);
            // The log belonging to the oldest copy has to go with it, but it is not counted as a
            // copy in the logged number.
            if (day == 1) StorageTest::WriteBytes(data / (name + "-wal"), "its log");
        }
        // Two in one second: the counter orders them.
        StorageTest::WriteBytes(data / ("velomire.db." + kind + "-20261205-120000-2"), kind);
        StorageTest::WriteBytes(data / ("velomire.db." + kind + "-20261205-120000-10"), kind);
    }
    // Begins like a copy but has no time stamp, so it must survive.
    StorageTest::WriteBytes(data / "velomire.db.kept-by-hand", "the player's");

    StorageTest::LogCapture log;
    auto opened = Database::Open(data, SettingsDatabaseOptions());
    ASSERT_TRUE(opened) << opened.error;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        // The dot at the end of the prefix leaves out the live database and its companion files.
        if (name.rfind("velomire.db.", 0) == 0) left.push_back(name);
    }
    // A directory is listed in no particular order, so both lists are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {"velomire.db.kept-by-hand"};
    for (const std::string& kind : kinds) {
        for (const char* stamp : {"-20261205-120000", "-20261205-120000-10", "-20261205-120000-2"}) {
            expected.push_back("velomire.db." + kind + stamp);
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    ASSERT_EQ(log.lines.size(), 3u);
    for (const auto& [level, line] : log.lines) {
        EXPECT_NE(line.find("removed 4 older"), std::string::npos) << line;
    }
}

}  // namespace
