#pragma once

#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsDelivery.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/FetchAnalyticsDelivery.h"
#endif
#include "platform/analytics/AnalyticsEndpoint.h"
#include "platform/storage/Statement.h"
#include "platform/storage/TableSchema.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class Database;

/// The analytics client the game runs with. Report writes the event into the outbox table
/// analytics_events of the player's database (one INSERT, nothing else on the game's thread), so
/// events survive crashes and launches until a collector has taken them. While another program
/// holds the file's lock the event waits in memory and WritePending (every frame) retries it, so
/// a report never holds up a frame and none is dropped. With an endpoint, a
/// background thread posts them as JSON batches and deletes each batch only after a 2xx answer;
/// without one they simply stay. The outbox is bounded, in events and in bytes: past either limit
/// the oldest are dropped. The player's progress shares the disk and comes first: while the disk
/// has less than Options::reserveBytes free the outbox no longer grows the file, but drops its
/// oldest events to make room for new ones, and with none left to drop new ones wait in memory.
/// Main thread only, except where said.
class OutboxAnalyticsClient final : public AnalyticsClient {
public:
    /// How the client delivers; the defaults are the game's.
    struct Options {
        /// The collector and the application key; no URL: events stay in the outbox.
        AnalyticsEndpoint endpoint;
        /// Most events kept; at a Flush the oldest past it are dropped. Usually 10000.
        std::int64_t maxEvents = 10000;
        /// Most bytes of names and parameters kept; at a Flush the oldest past it are dropped.
        /// Usually 1 MiB.
        std::int64_t maxBytes = 1024 * 1024;
        /// Free space the disk keeps for the player's progress: below it the outbox stops
        /// growing the file. Usually 256 KiB.
        std::uint64_t reserveBytes = 256 * 1024;
        /// Most events per request. Usually 100.
        int batchSize = 100;
        /// Wait after the first failed attempt, doubled after each further one. Usually 1 s.
        std::chrono::milliseconds firstRetryDelay{1000};
        /// Longest wait between attempts. Usually 60 s.
        std::chrono::milliseconds maxRetryDelay{60000};
        /// Longest one request may take, connecting included. Usually 10 s.
        std::chrono::milliseconds requestTimeout{10000};
    };

    /// A background thread on the desktop; the browser's fetch() in a web page, which has no threads.
#ifdef __EMSCRIPTEN__
    using Delivery = FetchAnalyticsDelivery;
#else
    using Delivery = AnalyticsDelivery;
#endif
    using DeliveryStatus = Delivery::Status;

    /// The outbox table, to pass in Database::Options::tables before opening. Ids are never
    /// reused, so a collector can drop the repeats of a retried batch by id.
    static TableSchema Schema();

    /// Uses `database`, which must have been opened with Schema() and must outlive the client;
    /// starts the delivery thread when the endpoint has a URL. Throws std::logic_error when the
    /// outbox table was not declared.
    OutboxAnalyticsClient(Database& database, Options options);
    /// Writes the events still waiting (giving a busy file up to 10 s), then stops delivery: a
    /// request in flight gets up to a second to be answered, so events the collector has taken
    /// are deleted and not sent again; one still unanswered is cut short and its events stay.
    ~OutboxAnalyticsClient() override;
    OutboxAnalyticsClient(const OutboxAnalyticsClient&) = delete;
    OutboxAnalyticsClient& operator=(const OutboxAnalyticsClient&) = delete;

    /// Stores one event: `params` as a JSON object in their order, ints as numbers, strings as
    /// strings; created_at in Unix milliseconds. An empty name or an empty or repeated parameter
    /// name is logged as an error and the event is not stored.
    void Report(std::string_view name, const AnalyticsParameters& params) override;
    /// Drops the oldest events past maxEvents (one log line per overflow), writes the delivery
    /// thread's pending log lines, and wakes delivery. Never waits for the network.
    void Flush() override;

    /// Writes the events that wait for a busy or failing file; returns at once when none wait or
    /// the file is still busy. The game calls it every frame.
    void WritePending();
    /// Events reported but not yet in the file; 0 in steady play.
    std::size_t PendingEvents() const { return pending.size(); }

    /// True when a delivery thread runs, i.e. the endpoint has a URL.
    bool Delivers() const { return delivery != nullptr; }
    /// What delivery has done so far; all zero without an endpoint. Any thread.
    DeliveryStatus GetDeliveryStatus() const;
    /// Waits up to `timeout` for `condition` on the delivery status (e.g. drained); false at once
    /// without an endpoint. Log lines from delivery are written afterwards.
    bool WaitForDelivery(const std::function<bool(const DeliveryStatus&)>& condition,
                         std::chrono::milliseconds timeout);

private:
    struct PendingEvent {
        std::string name;
        std::string params;
        std::int64_t createdAt = 0;
    };

    void WriteStarted();
    // Deletes the `count` oldest events inside the open write transaction, for room on a disk
    // short of space; false when the delete failed (the transaction is then rolled back).
    bool MakeRoom(std::int64_t count);
    void DropOldestPastLimit();
    void WriteDeliveryLog();
    std::int64_t StoredEvents() const;
    std::int64_t StoredBytes();
    void Recount();

    Database& database;
    Options options;
    std::vector<PendingEvent> pending;
    Statement insert;
    Statement dropOldest;
    Statement oldestSizes;
    Statement dropUpTo;
    Statement dropFirst;
    // Rows counted at open, plus what this client added, minus what it dropped; delivery's
    // removals are subtracted when needed. Counting avoids a table scan at every Flush.
    std::int64_t counted = 0;
    // Bytes of names and parameters, counted likewise; counted again after delivery removed rows.
    std::int64_t countedBytes = 0;
    std::int64_t removedWhenCounted = 0;
    bool overflowLogged = false;
    bool shortOfSpaceLogged = false;
    std::unique_ptr<Delivery> delivery;
};

}  // namespace Platform
