/*
 * Checks what the player's folder holds after the program dies at an awkward moment. One test
 * kills run after run on the same folder and compares each snapshot with the one before, another
 * kills a run once its first report line is out, and the last builds a half-written database by
 * hand and lets the program start on it. Each runs the real binary through ProgramRunner and is
 * skipped when no binary is set.
 */
#include "PlayerFolder.h"
#include "ProgramRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using Reliability::PlayerFolder;
using Reliability::ProgramRunner;

// The comparison is for equality, so a key added to or dropped from the reported event must be
// changed here too.
const std::set<std::string> kStartKeys = {"level_number", "level_name",   "level_count", "level_diff",
                                          "level_loop",   "level_random", "level_type"};

// A finish event carries all the start keys plus these four, so a change to kStartKeys applies to
// both events.
std::set<std::string> FinishKeys() {
    std::set<std::string> keys = kStartKeys;
    keys.insert({"result", "time", "progress", "continue"});
    return keys;
}

// Every stored event must be whole: a known name and params that are a JSON object with exactly
// the keys that event is reported with.
void ExpectWholeEvents(const PlayerFolder::Snapshot& snapshot, const std::string& when) {
    const std::set<std::string> finishKeys = FinishKeys();
    for (const PlayerFolder::Event& event : snapshot.events) {
        // With exceptions turned off, cut or malformed text gives a discarded value that is no
        // object, so it fails the next line with its text shown instead of throwing.
        nlohmann::json params = nlohmann::json::parse(event.params, nullptr, false);
        ASSERT_TRUE(params.is_object()) << when << ": event " << event.id << " params: " << event.params;
        std::set<std::string> keys;
        for (auto it = params.begin(); it != params.end(); ++it) keys.insert(it.key());
        if (event.name == "level_start") {
            EXPECT_EQ(keys, kStartKeys) << when << ": event " << event.id << " params: " << event.params;
        } else if (event.name == "level_finish") {
            EXPECT_EQ(keys, finishKeys) << when << ": event " << event.id << " params: " << event.params;
        } else {
            ADD_FAILURE() << when << ": unexpected event '" << event.name << "' (id " << event.id << ")";
        }
    }
}

TEST(KillTest, ProgressSurvivesTheProgramBeingKilledAtRandomMoments) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    const char* assets = std::getenv("VELOMIRE_ASSETS");
    PlayerFolder folder("kill");
    // The fixed seed repeats the same series of delays, but where a kill lands still depends on
    // the machine's speed.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> killAfterMs(20, 200);

    // All runs share one data folder, so progress builds up from run to run, while the run number
    // as seed makes each one play differently.
    auto arguments = [&](int seed) {
        std::vector<std::string> args = {"--headless", "--autoplay",           "smart",  "--levels",          "2",
                                         "--data-dir", folder.Path().string(), "--seed", std::to_string(seed)};
        if (assets) args.insert(args.end(), {"--assets", assets});
        return args;
    };

    // These start at the same values as the fallbacks used for a missing key below, so a first run
    // killed before it saved anything still passes.
    std::int64_t level = 1;
    std::int64_t coins = 0;
    std::int64_t lastEventId = 0;
    int killed = 0;
    constexpr int kRuns = 50;
    // The bound is inclusive: runs 0 to 49 get a random delay and run 50 gets none, 51 in all.
    for (int run = 0; run <= kRuns; ++run) {
        // The last run is left to finish, so the folder is shown to be still playable.
        const bool last = run == kRuns;
        const std::chrono::milliseconds killAfter{last ? 0 : killAfterMs(random)};
        ProgramRunner::Outcome outcome =
            ProgramRunner::Run(binary, arguments(run), killAfter, std::chrono::seconds(30));
        const std::string when = "after run " + std::to_string(run) + " (killed after " +
                                 std::to_string(killAfter.count()) + " ms: " + (outcome.killed ? "yes" : "no") + ")";
        if (outcome.killed) ++killed;
        EXPECT_EQ(outcome.err.find("unreadable"), std::string::npos) << when << ": " << outcome.err;
        if (!outcome.killed) {
            EXPECT_EQ(outcome.exitCode, 0) << when << ": " << outcome.err;
        }
        // The last run has no kill delay, so being killed can only mean that it hit the time
        // limit.
        ASSERT_FALSE(last && outcome.killed) << "the unkilled run did not finish within 30 s";

        PlayerFolder::Snapshot snapshot = folder.Read();
        ASSERT_EQ(snapshot.error, "") << when;
        const std::int64_t nowLevel = snapshot.Setting("level", 1);
        const std::int64_t nowCoins = snapshot.Setting("coins", 0);
        // Equal values are fine, since a run may die before it saves. After level 4, another 4 or
        // a 5 passes and a 3 means that saved progress was lost.
        EXPECT_GE(nowLevel, level) << when;
        EXPECT_GE(nowCoins, coins) << when;
        level = nowLevel;
        coins = nowCoins;
        ExpectWholeEvents(snapshot, when);
        // Read() orders events by id, so the last one has the highest. An empty outbox leaves
        // lastEventId as it was, and later runs are still held to it.
        if (!snapshot.events.empty()) {
            EXPECT_GE(snapshot.events.back().id, lastEventId) << when << ": event ids went backwards";
            lastEventId = snapshot.events.back().id;
        }
        // An ASSERT that fails in ExpectWholeEvents leaves only that function, so the loop has to
        // be stopped here.
        if (HasFatalFailure()) return;
    }
    RecordProperty("runs_killed", killed);
    EXPECT_GT(killed, 0) << "no run was killed, so nothing was tested";
    EXPECT_GT(coins, 0) << "no attempt ever finished";
    EXPECT_GT(lastEventId, 0) << "no analytics event was ever stored";
}

// The bot reports each attempt as it ends: a run killed while its second attempt is under way has
// already written the first attempt's whole line.
TEST(KillTest, ARunKilledAfterItsFirstAttemptHasPrintedThatAttempt) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    const char* assets = std::getenv("VELOMIRE_ASSETS");
    PlayerFolder folder("kill-report");
    // Three levels leave the program with work to do after its first line, so that the kill finds
    // it still running.
    std::vector<std::string> args = {"--headless", "--autoplay",           "smart",  "--levels", "3",
                                     "--data-dir", folder.Path().string(), "--seed", "5"};
    if (assets) args.insert(args.end(), {"--assets", assets});
    ProgramRunner::Outcome outcome = ProgramRunner::RunUntilLines(binary, args, 1, std::chrono::seconds(60));
    ASSERT_TRUE(outcome.killed) << "the run ended before it was killed; its output: " << outcome.out << outcome.err;
    // If no newline was printed, find gives npos and substr takes the whole output, which must
    // then parse as an object by itself.
    const std::string firstLine = outcome.out.substr(0, outcome.out.find('\n'));
    nlohmann::json line = nlohmann::json::parse(firstLine, nullptr, false);
    ASSERT_TRUE(line.is_object()) << firstLine;
    EXPECT_EQ(line.value("level", 0), 1) << firstLine;
    for (const char* key : {"result", "coins_on_level", "coins_total", "race_time", "tile", "lead_m", "cross_speed"})
        EXPECT_TRUE(line.contains(key)) << key << " missing from " << firstLine;
    // On a missing key, operator[] inserts null, so this fails as not a number instead of
    // throwing.
    EXPECT_TRUE(line["lead_m"].is_number()) << firstLine;
    EXPECT_TRUE(line["cross_speed"].is_number()) << firstLine;
}

// A kill during the very first start can land before the file is switched to a write-ahead log,
// while a rollback journal is still hot. This builds that moment on purpose: the files are copied
// while a writer holds its transaction open, as if it had died there.
TEST(KillTest, AHotJournalLeftByAKillDuringTheFirstStartIsRolledBack) {
    const std::string binary = ProgramRunner::Binary();
    if (binary.empty()) GTEST_SKIP() << "VELOMIRE_BINARY is set by ctest";
    PlayerFolder writer("journal-writer");
    PlayerFolder crashed("journal-crashed");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(writer.DatabaseFile().c_str(), &db), SQLITE_OK);
    // A cache of one page forces SQLite to write changed pages to the database file before any
    // commit, and their old state to the journal first. The 300 rows need more than one page, and
    // with no COMMIT the journal stays in place.
    const char* sql =
        "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN;"
        "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO settings SELECT 'key' || i, i FROM n;";
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // SQLite allocates the message, so it is copied and then released with sqlite3_free, which
    // accepts null.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    ASSERT_EQ(rc, SQLITE_OK) << error;
    namespace fs = std::filesystem;
    const fs::path journal = writer.Path() / "velomire.db-journal";
    ASSERT_TRUE(fs::exists(journal)) << "the writer kept no rollback journal";
    // Both copies are taken while the transaction is open and keep their paired names, because
    // SQLite looks for a journal named after its database. No process holds a lock on the copy, so
    // the next opener sees the journal as hot.
    fs::copy_file(writer.DatabaseFile(), crashed.DatabaseFile());
    fs::copy_file(journal, crashed.Path() / "velomire.db-journal");
    // Closing rolls the transaction back and removes the journal, so it must come after the
    // copies.
    sqlite3_close(db);

    std::vector<std::string> args = {"--headless", "--frames", "10", "--data-dir", crashed.Path().string()};
    if (const char* assets = std::getenv("VELOMIRE_ASSETS")) args.insert(args.end(), {"--assets", assets});
    ProgramRunner::Outcome outcome =
        ProgramRunner::Run(binary, args, std::chrono::milliseconds(0), std::chrono::seconds(30));
    ASSERT_FALSE(outcome.killed) << "the program did not finish 10 frames within 30 s";
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    // Rolling back is routine: it must not be reported as damage or as anything else.
    EXPECT_EQ(outcome.err, "");
    PlayerFolder::Snapshot snapshot = crashed.Read();
    EXPECT_EQ(snapshot.error, "");
    // key1 is the first row that the unfinished transaction inserted.
    EXPECT_FALSE(snapshot.settings.count("key1")) << "the half-made transaction was kept";
}

}  // namespace
