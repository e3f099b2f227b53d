/*
 * Checks over real HTTP, against a collector on the loopback address, that reported events stay in
 * the database outbox until they have been answered for. Report stores an event, Flush starts the
 * sending, and the client then posts batches in the background, oldest first, deleting a batch
 * once a 2xx arrives. The tests compare both ends: the rows still in the outbox and the requests
 * the collector saw. A held answer freezes delivery at a known point until Release. Destroying the
 * client and connecting another to the same database plays the part of closing and relaunching the
 * game.
 */
#include "platform/analytics/AnalyticsDelivery.h"
#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"

#include "AnalyticsTestSupport.h"

#include <gtest/gtest.h>

// cpp-httplib ships as a library built with these options; its header matches it only with them.
#if defined(CPPHTTPLIB_OPENSSL_SUPPORT)

#include "LoopbackCollector.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using AnalyticsTest::LoopbackCollector;
using AnalyticsTest::ReadOutbox;
using Platform::OutboxAnalyticsClient;
using Status = OutboxAnalyticsClient::DeliveryStatus;
using namespace std::chrono_literals;

// The tests search the log and the database bytes for this exact text, so it has to be something
// that would not turn up there by itself.
constexpr const char* kKey = "vk-7f3a9c-SECRET";
// A limit rather than an expected duration: a wait ends as soon as its condition holds, so the
// long limit costs time only when a test fails.
constexpr auto kWait = std::chrono::milliseconds(20000);

/// The program's database in a fresh folder, a client that delivers to a loopback collector with
/// short retry delays, and the log captured.
class AnalyticsDeliveryTest : public ::testing::Test {
protected:
    AnalyticsDeliveryTest() { Fresh(); }

    /// A new data folder and database, as on a fresh install.
    void Fresh() {
        // The order matters: the client uses the database and the database has files open in the
        // folder, so each goes before what it depends on. The log is cleared last, to drop lines
        // written while the old objects shut down.
        client.reset();
        database.reset();
        folder = std::make_unique<StorageTest::TempFolder>();
        database = AnalyticsTest::OpenDatabase(folder->Path());
        log.lines.clear();
    }

    // Can be called again on the same database to act as the next launch, but the client must be
    // reset first: the new one is constructed before the assignment destroys the old, and both
    // would work on one outbox. Events left from an earlier client are delivered within the wait
    // at the end.
    void Connect(const std::string& url, int batchSize = 3, std::chrono::milliseconds requestTimeout = 5000ms) {
        OutboxAnalyticsClient::Options options;
        options.endpoint = {url, kKey};
        options.batchSize = batchSize;
        // The retry delay starts at 10 ms and is capped at 40 ms, so a test can sit through
        // several failed attempts quickly.
        options.firstRetryDelay = 10ms;
        options.maxRetryDelay = 40ms;
        options.requestTimeout = requestTimeout;
        client = std::make_unique<OutboxAnalyticsClient>(*database, options);
        // The look at the outbox made at start-up, before the test adds anything.
        ASSERT_TRUE(client->WaitForDelivery([](const Status& s) { return s.drained; }, kWait));
    }

    // On a fresh database the ids count up from 1 as well, so level_number equals the event's id;
    // ExpectEachOnceAtLeastInOrder relies on that.
    void ReportEvents(int count) {
        for (int i = 1; i <= count; ++i) {
            client->Report("level_start", {{"level_number", i}, {"level_name", "level_" + std::to_string(i)}});
        }
    }

    bool WaitUntilDrained() {
        return client->WaitForDelivery([](const Status& s) { return s.drained; }, kWait);
    }

    /// Every event the collector received, in arrival order, as {id: item} checks expect.
    static std::vector<nlohmann::ordered_json> Received(const std::vector<LoopbackCollector::Request>& requests) {
        std::vector<nlohmann::ordered_json> items;
        for (const auto& request : requests) {
            EXPECT_TRUE(request.body.is_array()) << request.body.dump();
            // A body that is not an array is recorded as a failure and skipped, so the remaining
            // requests are still checked.
            if (!request.body.is_array()) continue;
            for (const auto& item : request.body) items.push_back(item);
        }
        return items;
    }

    /// At least once, in order, and a repeat is the same event under the same id.
    static void ExpectEachOnceAtLeastInOrder(const std::vector<nlohmann::ordered_json>& items, int count) {
        std::map<std::int64_t, nlohmann::ordered_json> first;
        std::vector<std::int64_t> order;
        for (const auto& item : items) {
            std::int64_t id = item.at("id").get<std::int64_t>();
            auto [it, inserted] = first.emplace(id, item);
            if (inserted) {
                order.push_back(id);
            } else {
                EXPECT_EQ(item, it->second) << "a repeat of id " << id << " differs";
            }
        }
        std::vector<std::int64_t> expected;
        for (int i = 1; i <= count; ++i) expected.push_back(i);
        EXPECT_EQ(order, expected);
        for (const auto& [id, item] : first) {
            EXPECT_EQ(item.at("params").at("level_number"), id) << item.dump();
        }
    }

    /// The key went out in the header only: no log line and no byte of the database holds it.
    void ExpectKeyNowhereButTheHeader(const std::vector<LoopbackCollector::Request>& requests) {
        for (const auto& request : requests) {
            EXPECT_TRUE(request.hasKey);
            EXPECT_EQ(request.key, kKey);
        }
        for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
        // SQLite keeps recent writes in the -wal file until they are moved into the main one, so
        // both are searched.
        for (const char* suffix : {"", "-wal"}) {
            std::filesystem::path file = folder->Path() / (std::string("velomire.db") + suffix);
            EXPECT_EQ(StorageTest::ReadBytes(file).find(kKey), std::string::npos) << file;
        }
    }

    // Members are destroyed in reverse order: client, database, folder, then the log capture,
    // which therefore still exists while the client shuts down.
    StorageTest::LogCapture log;
    std::unique_ptr<StorageTest::TempFolder> folder;
    std::unique_ptr<Platform::Database> database;
    std::unique_ptr<OutboxAnalyticsClient> client;
};

TEST_F(AnalyticsDeliveryTest, BatchesGoOldestFirstWithTheirIdsAndAreDeletedOnlyAfterA2xx) {
    // An entry gives the status to answer with and whether to hold that answer until Release. Once
    // the entries are used up, further requests must still succeed, or the outbox could not drain.
    LoopbackCollector collector({{200, true}});
    ASSERT_TRUE(collector.Listening());
    Connect(collector.Url());
    ReportEvents(7);
    EXPECT_TRUE(collector.Requests().empty()) << "reports wait for a flush";
    client->Flush();

    ASSERT_TRUE(collector.WaitForHeld());
    // The collector has the first three events but the client has no answer yet. Deleting on send
    // would leave 4 rows here instead of 7.
    EXPECT_EQ(ReadOutbox(*database).size(), 7u) << "the first batch is not answered yet";
    collector.Release();
    ASSERT_TRUE(WaitUntilDrained());
    EXPECT_TRUE(ReadOutbox(*database).empty());

    std::vector<LoopbackCollector::Request> requests = collector.Requests();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<std::vector<std::int64_t>> batches;
    for (const auto& request : requests) {
        EXPECT_EQ(request.contentType, "application/json");
        std::vector<std::int64_t> ids;
        for (const auto& item : request.body) ids.push_back(item.at("id").get<std::int64_t>());
        batches.push_back(ids);
    }
    // Seven events in batches of at most 3 make three requests, the last with the single event
    // left over.
    EXPECT_EQ(batches, (std::vector<std::vector<std::int64_t>>{{1, 2, 3}, {4, 5, 6}, {7}}));
    // The first event of the second batch, id 4. The JSON keeps its keys in the order received, so
    // comparing the key list and the dumped text also fixes the order in which the client writes
    // them.
    const auto& item = requests[1].body[0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "params", "created_at"}));
    EXPECT_EQ(item.at("name"), "level_start");
    EXPECT_EQ(item.at("params").dump(), R"({"level_number":4,"level_name":"level_4"})");
    EXPECT_TRUE(item.at("created_at").is_number_integer());
    Status status = client->GetDeliveryStatus();
    EXPECT_EQ(status.deliveredEvents, 7);
    EXPECT_EQ(status.failedAttempts, 0);
    ExpectKeyNowhereButTheHeader(requests);
}

TEST_F(AnalyticsDeliveryTest, EveryEventArrivesAtLeastOnceInOrderWhateverTheCollectorDoes) {
    enum class Trouble { Errors, Slow, Down };
    struct Case {
        const char* name;
        Trouble trouble;
    };
    const std::vector<Case> cases = {
        {"answers 500, 503, then holds a 200", Trouble::Errors},
        {"answers too slowly once", Trouble::Slow},
        {"is down, then up", Trouble::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's client and rows, so ids start at 1 again and the log holds the
        // lines of one outage.
        Fresh();
        // Copied out of each branch's collector before that goes out of scope, because the shared
        // checks below run afterwards.
        std::vector<LoopbackCollector::Request> requests;

        if (c.trouble == Trouble::Errors) {
            // The hold is reached on the third attempt, so the rows counted at that point have
            // already outlived both error answers.
            LoopbackCollector collector({{500, false}, {503, false}, {200, true}});
            Connect(collector.Url(), 2);
            ReportEvents(5);
            client->Flush();
            ASSERT_TRUE(collector.WaitForHeld());
            EXPECT_EQ(ReadOutbox(*database).size(), 5u) << "nothing goes on a 5xx";
            collector.Release();
            ASSERT_TRUE(WaitUntilDrained());
            requests = collector.Requests();
            EXPECT_GE(client->GetDeliveryStatus().failedAttempts, 2);
        } else if (c.trouble == Trouble::Slow) {
            LoopbackCollector collector({{200, true}});
            // Five events in batches of 2. The 300 ms timeout has to run out, because the first
            // answer is not released until everything has drained.
            Connect(collector.Url(), 2, 300ms);
            ReportEvents(5);
            client->Flush();
            // The held answer comes too late; the client gives up on it and sends the batch again.
            ASSERT_TRUE(WaitUntilDrained());
            collector.Release();
            requests = collector.Requests();
            // Stops here if there was no retry, since the next line reads the second request.
            ASSERT_GE(requests.size(), 2u);
            EXPECT_EQ(requests[0].body, requests[1].body) << "the retry repeats the batch, ids included";
        } else {
            // A short-lived collector finds a free port and gives it up at the end of its scope,
            // so the first attempts find nobody listening. The collector started later takes the
            // same port; if another program has claimed it in between, the Listening check says
            // so.
            int port = 0;
            {
                LoopbackCollector probe;
                port = probe.Port();
            }
            Connect("http://127.0.0.1:" + std::to_string(port) + "/events", 2);
            ReportEvents(5);
            client->Flush();
            // Two failures mean that at least one retry has also failed before the collector comes
            // up.
            ASSERT_TRUE(client->WaitForDelivery([](const Status& s) { return s.failedAttempts >= 2; }, kWait));
            EXPECT_EQ(ReadOutbox(*database).size(), 5u);
            LoopbackCollector collector({}, port);
            ASSERT_TRUE(collector.Listening()) << "port " << port << " was taken meanwhile";
            ASSERT_TRUE(WaitUntilDrained());
            requests = collector.Requests();
        }

        EXPECT_TRUE(ReadOutbox(*database).empty());
        ExpectEachOnceAtLeastInOrder(Received(requests), 5);
        // One warning for the outage however many attempts failed, and one line when it is over.
        int warnings = 0;
        for (const auto& [level, line] : log.lines) {
            if (level == Platform::LogLevel::Warning) {
                ++warnings;
                EXPECT_NE(line.find("127.0.0.1"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(warnings, 1);
        ExpectKeyNowhereButTheHeader(requests);
    }
}

TEST_F(AnalyticsDeliveryTest, ShutdownCutsARequestShortAndTheEventsGoAtTheNextLaunch) {
    std::vector<std::int64_t> seen;
    {
        LoopbackCollector silent({{200, true}});
        // Two minutes, so that a shutdown which waited for the answer would clearly exceed the
        // limit below of a quarter of it, 30 s.
        const auto timeout = std::chrono::milliseconds(120000);
        Connect(silent.Url(), 10, timeout);
        ReportEvents(3);
        client->Flush();
        ASSERT_TRUE(silent.WaitForHeld());
        const auto start = std::chrono::steady_clock::now();
        client.reset();
        // Far below the request timeout: the wait was cut short, not sat out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, timeout / 4);
        // Keeps the ids of the cut-off attempt, to compare with what the next launch sends: a
        // collector can recognise a repeat only if its id is unchanged.
        for (const auto& item : Received(silent.Requests())) seen.push_back(item.at("id").get<std::int64_t>());
    }
    EXPECT_EQ(ReadOutbox(*database).size(), 3u) << "an unanswered batch stays whole";

    LoopbackCollector collector;
    Connect(collector.Url(), 10);
    // No flush: what the last launch left is sent at start.
    ASSERT_TRUE(collector.WaitForRequests(1));
    ASSERT_TRUE(WaitUntilDrained());
    std::vector<std::int64_t> resent;
    for (const auto& item : Received(collector.Requests())) resent.push_back(item.at("id").get<std::int64_t>());
    EXPECT_EQ(resent, seen);
    EXPECT_EQ(resent, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(ReadOutbox(*database).empty());
}

// A batch the collector answers while the game is closing is deleted before the game exits, so
// the next launch does not send it again.
TEST_F(AnalyticsDeliveryTest, ABatchAnsweredWhileTheGameClosesIsDeletedAndNotSentAgain) {
    {
        LoopbackCollector slow({{200, true}});
        Connect(slow.Url(), 10);
        ReportEvents(4);
        client->Flush();
        ASSERT_TRUE(slow.WaitForHeld());
        // The release needs a second thread, because this one is busy inside client.reset() while
        // the request is open. The 200 ms give the shutdown time to begin, so the answer arrives
        // during it and not before.
        std::thread answer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            slow.Release();
        });
        client.reset();
        // Joined inside the scope, because the thread uses the collector by reference.
        answer.join();
        EXPECT_EQ(slow.Requests().size(), 1u);
    }
    EXPECT_TRUE(ReadOutbox(*database).empty()) << "the answered batch is gone from the outbox";

    LoopbackCollector next;
    Connect(next.Url(), 10);
    ReportEvents(1);
    client->Flush();
    ASSERT_TRUE(WaitUntilDrained());
    std::vector<std::int64_t> ids;
    for (const auto& item : Received(next.Requests())) ids.push_back(item.at("id").get<std::int64_t>());
    // The outbox was empty, yet the new event gets id 5 and not 1: ids of deleted rows are not
    // reused, so the collector cannot mistake a new event for a repeat.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5})) << "only the new event goes at the next launch";
}

TEST_F(AnalyticsDeliveryTest, ADamagedRowIsDroppedWithAnErrorRatherThanBlockingTheRest) {
    // Written straight into the outbox as id 1 with text that does not parse, so the two reports
    // that follow get ids 2 and 3.
    AnalyticsTest::Seed(*database, 1, "{not json");
    LoopbackCollector collector;
    // Set up without Connect, so the client runs with its default batch size and delays, and the
    // reports follow without a wait for the outbox to drain.
    OutboxAnalyticsClient::Options options;
    options.endpoint = {collector.Url(), kKey};
    client = std::make_unique<OutboxAnalyticsClient>(*database, options);
    ReportEvents(2);
    client->Flush();
    ASSERT_TRUE(WaitUntilDrained());
    std::vector<std::int64_t> ids;
    for (const auto& item : Received(collector.Requests())) ids.push_back(item.at("id").get<std::int64_t>());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3}));
    EXPECT_TRUE(ReadOutbox(*database).empty());
    // One damaged row must give exactly one error, naming both the event's id and the database
    // file so that the loss can be traced.
    std::vector<std::string> errors;
    for (const auto& [level, line] : log.lines) {
        if (level == Platform::LogLevel::Error) errors.push_back(line);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("analytics event 1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find((folder->Path() / "velomire.db").string()), std::string::npos) << errors[0];
}

}  // namespace

#else

#pragma message("platform_tests is built without cpp-httplib; the analytics delivery tests are left out")

// Can reuse the suite name because the fixture of that name is compiled only in the other branch.
// A build without the HTTP library then reports a skipped test instead of silently running fewer.
TEST(AnalyticsDeliveryTest, NeedsTheLoopbackCollector) {
    GTEST_SKIP() << "link platform_tests with pkg-config's cpp-httplib to run the analytics delivery tests";
}

#endif
