/*
 * Drives the outbox client against a real database in a temporary folder, with no endpoint set,
 * and judges it by the rows in the table and the lines in the captured log. Most tests report
 * events, read the table back and compare ids, names and parameters. The tests on limits seed old
 * rows first, because the client trims when it is made and again at Flush, not at each report.
 * Tests that reopen the database destroy the client first, since the client is given a reference
 * to that database.
 */
#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"

#include "AnalyticsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using AnalyticsTest::Ids;
using AnalyticsTest::ReadOutbox;
using AnalyticsTest::Row;
using Platform::AnalyticsParameters;
using Platform::OutboxAnalyticsClient;

// Wall clock time in milliseconds, because the createdAt values it is compared with are wall clock
// times too; a steady clock has another starting point.
std::int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/// A fresh data folder with the program's database, a client without endpoint and the log captured.
class OutboxAnalyticsClientTest : public ::testing::Test {
protected:
    OutboxAnalyticsClientTest() : database(AnalyticsTest::OpenDatabase(folder.Path())) {}

    // The client works on the fixture's database by reference, so a test must drop the client
    // before it resets or reopens the database.
    std::unique_ptr<OutboxAnalyticsClient> MakeClient(OutboxAnalyticsClient::Options options = {}) {
        return std::make_unique<OutboxAnalyticsClient>(*database, options);
    }

    // Picks the texts of one level in the order they were logged, so a test can count errors
    // without being disturbed by warnings.
    std::vector<std::string> Lines(Platform::LogLevel level) const {
        std::vector<std::string> lines;
        for (const auto& [l, text] : log.lines) {
            if (l == level) lines.push_back(text);
        }
        return lines;
    }

    // The order of these members matters. The folder must exist before the database opens in it,
    // and members are destroyed in reverse, so the database closes before the folder goes. The log
    // is captured before the database opens.
    StorageTest::TempFolder folder;
    StorageTest::LogCapture log;
    std::unique_ptr<Platform::Database> database;
};

TEST_F(OutboxAnalyticsClientTest, EachReportIsOneRowWithItsParametersAsTypedJsonInTheirOrder) {
    auto client = MakeClient();
    // The two clock readings enclose both reports, so each row's createdAt must lie between them
    // whatever the speed of the machine.
    const std::int64_t before = NowMilliseconds();
    // Not in alphabetical order, with a number that looks like a string and the other way round.
    client->Report("level_finish", {{"level_number", 7},
                                    {"level_name", std::string("level_7")},
                                    {"count", std::string("12")},
                                    {"delta", -3},
                                    {"quote", std::string("say \"hi\"\n")}});
    client->Report("level_start", {});
    const std::int64_t after = NowMilliseconds();

    std::vector<Row> rows = ReadOutbox(*database);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "level_finish");
    // The number 7 stands bare while the text 12 keeps its quotes, so the type survives.
    // level_number comes before level_name and count, so the order is that of the call and not the
    // alphabet.
    EXPECT_EQ(rows[0].params,
              R"({"level_number":7,"level_name":"level_7","count":"12","delta":-3,"quote":"say \"hi\"\n"})");
    EXPECT_EQ(rows[1].name, "level_start");
    EXPECT_EQ(rows[1].params, "{}");
    EXPECT_LT(rows[0].id, rows[1].id);
    for (const Row& row : rows) {
        EXPECT_GE(row.createdAt, before);
        EXPECT_LE(row.createdAt, after);
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(OutboxAnalyticsClientTest, WithoutAnEndpointEventsStayInTheOutboxAcrossLaunches) {
    auto client = MakeClient();
    EXPECT_FALSE(client->Delivers());
    for (int i = 1; i <= 3; ++i) client->Report("level_start", {{"level_number", i}});
    client->Flush();
    // The condition is true from the start, yet the wait reports false: without an endpoint there
    // is no delivery to wait for. The timeout of 0 keeps the test from pausing.
    EXPECT_FALSE(client->WaitForDelivery([](const auto&) { return true; }, std::chrono::milliseconds(0)));
    // Read while the first launch still runs, so the ids can be compared with those found after
    // reopening.
    std::vector<Row> written = ReadOutbox(*database);
    client.reset();
    database.reset();

    database = AnalyticsTest::OpenDatabase(folder.Path());
    std::vector<Row> reopened = ReadOutbox(*database);
    ASSERT_EQ(reopened.size(), 3u);
    for (std::size_t i = 0; i < reopened.size(); ++i) {
        EXPECT_EQ(reopened[i].id, written[i].id);
        EXPECT_EQ(reopened[i].params, "{\"level_number\":" + std::to_string(i + 1) + "}");
    }
}

TEST_F(OutboxAnalyticsClientTest, IdsAreNeverReusedEvenAfterTheOutboxHasEmptied) {
    auto client = MakeClient();
    client->Report("a", {});
    client->Report("b", {});
    // Kept from before the rows are deleted, since afterwards the table can no longer tell which
    // ids were used.
    std::vector<std::int64_t> first = Ids(ReadOutbox(*database));
    // What delivery does once a collector has the events.
    ASSERT_TRUE(database->Prepare("DELETE FROM analytics_events").Execute());
    client.reset();
    database.reset();
    database = AnalyticsTest::OpenDatabase(folder.Path());
    client = MakeClient();
    // A plain SQLite integer key starts again at 1 once its table is empty. The new id must
    // instead lie above the last one given out, even though its row is gone and the database was
    // reopened.
    client->Report("c", {});
    std::vector<std::int64_t> later = Ids(ReadOutbox(*database));
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_GT(later[0], first[1]) << "a collector that saw id " << first[1] << " would take a new event for a repeat";
}

TEST_F(OutboxAnalyticsClientTest, AnEventThatCannotBeStoredFaithfullyIsRefusedWithOneError) {
    struct Case {
        const char* name;
        AnalyticsParameters params;
        const char* mentioned;
    };
    // The third case gives level_number twice, as 1 and then as 2. The event is refused as a
    // whole; neither value is chosen over the other.
    const std::vector<Case> cases = {
        {"", {{"level_number", 1}}, "without a name"},
        {"level_start", {{"", 1}}, "empty name"},
        {"level_start", {{"level_number", 1}, {"level_name", std::string("x")}, {"level_number", 2}}, "'level_number'"},
    };
    auto client = MakeClient();
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one error below belongs to this report alone.
        log.lines.clear();
        client->Report(c.name, c.params);
        std::vector<std::string> errors = Lines(Platform::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << c.mentioned;
        EXPECT_NE(errors[0].find(c.mentioned), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
    }
    // A refused event leaves no row at all, not one with the bad parameter taken out.
    EXPECT_TRUE(ReadOutbox(*database).empty());
}

TEST_F(OutboxAnalyticsClientTest, PastTenThousandEventsTheOldestAreDroppedWithOneLogLine) {
    // A long time without a collector: the outbox is full when the game starts.
    AnalyticsTest::Seed(*database, 10000);
    auto client = MakeClient();
    for (int i = 0; i < 5; ++i) client->Report("new", {{"i", i}});
    EXPECT_EQ(ReadOutbox(*database).size(), 10005u) << "a report is one insert; the bound is kept at the flush";
    EXPECT_TRUE(log.lines.empty());

    client->Flush();
    std::vector<Row> rows = ReadOutbox(*database);
    ASSERT_EQ(rows.size(), 10000u);
    // Seeding a fresh table gives ids 1 to 10000 and the reports add 10001 to 10005. Dropping down
    // to 10000 rows removes ids 1 to 5, so 6 is now the oldest.
    EXPECT_EQ(rows.front().id, 6) << "the five oldest go";
    EXPECT_EQ(rows.back().name, "new");
    EXPECT_EQ(rows.back().params, R"({"i":4})");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, Platform::LogLevel::Warning);
    EXPECT_NE(log.lines[0].second.find("10000"), std::string::npos) << log.lines[0].second;
    EXPECT_NE(log.lines[0].second.find("dropped the 5 oldest"), std::string::npos) << log.lines[0].second;

    // Still full: more drops, but no more lines.
    for (int i = 0; i < 3; ++i) client->Report("newer", {});
    // Three more rows make 10003, so ids 6, 7 and 8 go and 9 becomes the first. The log still
    // holds just the line from the first drop.
    client->Flush();
    rows = ReadOutbox(*database);
    EXPECT_EQ(rows.size(), 10000u);
    EXPECT_EQ(rows.front().id, 9);
    EXPECT_EQ(log.lines.size(), 1u);
}

// Long events fill a disk before many of them do: past the bytes limit the oldest go, the same way.
TEST_F(OutboxAnalyticsClientTest, PastItsBytesTheOldestAreDroppedWithOneLogLine) {
    // 3 bytes of name and 20 of parameters: 23 a row.
    AnalyticsTest::Seed(*database, 100, R"({"padding":"xxxxxx"})");
    OutboxAnalyticsClient::Options options;
    options.maxBytes = 1000;
    // No Flush follows before the table is read: making the client is enough to bring an outbox
    // left too large by an earlier launch under its limit.
    auto client = MakeClient(options);
    std::vector<Row> rows = ReadOutbox(*database);
    // 43 rows take 989 bytes and a 44th would make 1012, above the limit of 1000. Ids 58 to 100
    // stay and the 57 before them go.
    ASSERT_EQ(rows.size(), 43u) << "1000 / 23, counted from the newest";
    EXPECT_EQ(rows.front().id, 58);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("1000 bytes"), std::string::npos) << log.lines[0].second;
    EXPECT_NE(log.lines[0].second.find("dropped the 57 oldest"), std::string::npos) << log.lines[0].second;

    client->Report("new", {{"padding", std::string(20, 'y')}});
    client->Flush();
    rows = ReadOutbox(*database);
    // With the new row the outbox holds 989 + 37 = 1026 bytes. Dropping one old row leaves 1003,
    // still too much, and dropping a second leaves 980, so 41 old rows and the new one remain.
    EXPECT_EQ(rows.size(), 42u);
    EXPECT_EQ(rows.back().name, "new");
    EXPECT_EQ(rows.front().id, 60) << "the new row is 37 bytes: two old ones make room";
    EXPECT_EQ(log.lines.size(), 1u);
}

// The disk's last room is the player's progress's: below the reserve, events only take the room of
// the oldest, and with none stored they wait in memory. One line says so.
TEST_F(OutboxAnalyticsClientTest, ADiskShortOfSpaceNeverGrowsTheOutbox) {
    // The 1 is given as a 64-bit value because shifting a plain int by 62 places is undefined.
    OutboxAnalyticsClient::Options options;
    // No disk has this much free.
    options.reserveBytes = std::uint64_t{1} << 62;
    {
        auto empty = MakeClient(options);
        empty->Report("waits", {});
        empty->Flush();
        EXPECT_TRUE(ReadOutbox(*database).empty());
        // The event is neither written nor lost: with no old row whose room it could take, it
        // stays counted in memory after the flush.
        EXPECT_EQ(empty->PendingEvents(), 1u);
        ASSERT_EQ(Lines(Platform::LogLevel::Warning).size(), 1u);
        EXPECT_NE(log.lines[0].second.find("kept for the player's progress"), std::string::npos) << log.lines[0].second;
        log.lines.clear();
    }
    // Cleared once more after the first client is gone, so nothing logged while it was destroyed
    // can count towards the single line expected below.
    log.lines.clear();
    AnalyticsTest::Seed(*database, 10);
    auto client = MakeClient(options);
    for (int i = 0; i < 3; ++i) client->Report("new", {{"i", i}});
    client->Flush();
    std::vector<Row> rows = ReadOutbox(*database);
    // Each of the three new events takes the place of one old row. Ids 1 to 3 go, 4 is the oldest,
    // and the count stays at the 10 rows seeded.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().id, 4);
    EXPECT_EQ(rows.back().name, "new");
    EXPECT_EQ(client->PendingEvents(), 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("drops its oldest"), std::string::npos) << log.lines[0].second;
}

TEST_F(OutboxAnalyticsClientTest, ADatabaseOpenedWithoutTheOutboxTableIsRefused) {
    // This test needs a database with another set of tables, so the fixture's own is closed and a
    // second folder is used.
    database.reset();
    StorageTest::TempFolder other;
    Platform::Database::Options options;
    options.tables = {Platform::SqliteSettingsStore::Schema()};
    Platform::Database::OpenResult opened = Platform::Database::Open(other.Path(), options);
    ASSERT_TRUE(opened) << opened.error;
    try {
        // The constructor itself must throw, so a missing table shows at startup and not at the
        // first report. FAIL is reached only if it did not throw.
        OutboxAnalyticsClient client(*opened.database, {});
        FAIL() << "a client on a database without analytics_events";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("analytics_events"), std::string::npos) << e.what();
    }
}

}  // namespace
