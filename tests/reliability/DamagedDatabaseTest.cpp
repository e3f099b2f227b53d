/*
 * Damages a database in several ways, runs the real program on its folder, and checks how the
 * program recovers. Each parameter is a named function that leaves a bad velomire.db in a fresh
 * folder. The test notes the file's bytes, runs ten headless frames, then looks at the renamed
 * file, the error output and the exit code, and last at the new database.
 */
#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "PlayerFolder.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Reliability::PlayerFolder;
using Reliability::ProgramRunner;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The trunc flag drops old content, so the file ends up holding exactly these bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A database the game itself wrote, with some progress in it, closed cleanly.
void WriteRealDatabase(const fs::path& folder) {
    Platform::Database::Options options;
    options.tables.push_back(Platform::SqliteSettingsStore::Schema());
    options.tables.push_back(Platform::OutboxAnalyticsClient::Schema());
    Platform::Database::OpenResult opened = Platform::Database::Open(folder, options);
    ASSERT_TRUE(opened) << opened.error;
    // The store and the statement below are declared after the opened database, so they are
    // destroyed before it when the function returns.
    Platform::SqliteSettingsStore store(*opened.database);
    store.SetInt("level", 7);
    store.SetInt("coins", 4321);
    Platform::Statement padding =
        opened.database->Prepare("INSERT INTO analytics_events(name, params, created_at) VALUES('level_start', ?1, 0)");
    // One prepared statement serves all 50 rows; only ?1 changes, from {"level_number":0} to
    // {"level_number":49}.
    for (int i = 0; i < 50; ++i) {
        padding.BindText(1, "{\"level_number\":" + std::to_string(i) + "}");
        ASSERT_TRUE(padding.Execute()) << padding.ErrorMessage();
    }
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& folder)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedDatabaseTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDatabaseTest, TheGameMovesTheFileAsideWithOneErrorAndStartsFromDefaults) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    PlayerFolder folder("damaged");
    GetParam().make(folder.Path());
    // An ASSERT inside a helper or lambda returns only from that function. Without this check the
    // program would run on a folder whose damage was never completed.
    if (HasFatalFailure()) return;
    // Must be read before the program runs, because the run moves this file away.
    const std::string damagedBytes = ReadBytes(folder.DatabaseFile());

    std::vector<std::string> args = {"--headless", "--frames", "10", "--data-dir", folder.Path().string()};
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) args.insert(args.end(), {"--assets", assets});
    ProgramRunner::Outcome outcome =
        ProgramRunner::Run(binary, args, std::chrono::milliseconds(0), std::chrono::seconds(30));

    ASSERT_FALSE(outcome.killed) << "the program did not finish 10 frames within 30 s";
    std::vector<fs::path> moved = folder.FilesStartingWith("velomire.db.corrupt-");
    // SQLite's side files can carry the same prefix, so they are dropped before counting: of
    // velomire.db.corrupt-1 and velomire.db.corrupt-1-wal only the first stays.
    std::erase_if(moved, [](const fs::path& p) {
        const std::string name = p.filename().string();
        return name.ends_with("-wal") || name.ends_with("-shm");
    });
    ASSERT_EQ(moved.size(), 1u) << "stderr: " << outcome.err;
    EXPECT_EQ(ReadBytes(moved[0]), damagedBytes) << "the damaged file is kept byte for byte";

    ASSERT_FALSE(outcome.err.empty());
    // One newline means one line of output, so a second or repeated message fails here.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    EXPECT_NE(outcome.err.find("error"), std::string::npos) << outcome.err;
    // The message has to give the full path of the moved file, so that a reader can find it.
    EXPECT_NE(outcome.err.find(moved[0].string()), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.exitCode, 0) << "a recovered database is no failure of the run; stderr: " << outcome.err;

    // Read after the moved files are counted, since opening a database can itself move a damaged
    // one aside. An empty error means that the program left a database that opens as it is.
    PlayerFolder::Snapshot fresh = folder.Read();
    ASSERT_EQ(fresh.error, "");
    // Setting() returns the fallback for a missing key, so an unset level passes as 1, while the 7
    // stored by WriteRealDatabase must not come back.
    EXPECT_EQ(fresh.Setting("level", 1), 1) << "progress starts from the default";
    EXPECT_EQ(fresh.Setting("coins", 0), 0);
}

// The last argument turns each damage's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabaseTest,
                         ::testing::Values(Damage{"RandomBytes",
                                                  [](const fs::path& folder) {
                                                      // The fixed seed gives the same 8192 bytes on each
                                                      // run.
                                                      std::mt19937 random(7);
                                                      std::string bytes(8192, '\0');
                                                      for (char& c : bytes) c = static_cast<char>(random() & 0xff);
                                                      WriteBytes(folder / "velomire.db", bytes);
                                                  }},
                                           Damage{"Truncated",
                                                  [](const fs::path& folder) {
                                                      WriteRealDatabase(folder);
                                                      const fs::path file = folder / "velomire.db";
                                                      // resize_file would lengthen a shorter file with
                                                      // zeros instead of cutting it, so the length is
                                                      // checked first.
                                                      ASSERT_GT(fs::file_size(file), 3000u);
                                                      fs::resize_file(file, 3000);
                                                  }},
                                           Damage{"SettingsTableOfOtherColumns",
                                                  [](const fs::path& folder) {
                                                      // No table schema is passed, which leaves the name
                                                      // settings free for the table made below. The file
                                                      // stays a valid SQLite database; only its columns
                                                      // differ from the key and value that the settings
                                                      // are read by.
                                                      Platform::Database::Options none;
                                                      Platform::Database::OpenResult opened =
                                                          Platform::Database::Open(folder, none);
                                                      ASSERT_TRUE(opened) << opened.error;
                                                      Platform::Statement create = opened.database->Prepare(
                                                          "CREATE TABLE settings(name TEXT, amount REAL, note BLOB)");
                                                      ASSERT_TRUE(create.Execute()) << create.ErrorMessage();
                                                      Platform::Statement row = opened.database->Prepare(
                                                          "INSERT INTO settings VALUES('level', 9.5, x'00')");
                                                      ASSERT_TRUE(row.Execute()) << row.ErrorMessage();
                                                  }}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
