#pragma once

#include "platform/analytics/AnalyticsEndpoint.h"
#include "platform/analytics/DeliveryOutage.h"
#include "platform/analytics/HttpPoster.h"
#include "platform/engine/Log.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Platform {

class OutboxConnection;

/// The background thread that empties the analytics outbox into the collector: oldest events
/// first, in batches, each batch deleted only after a 2xx answer, failures retried after a delay
/// that doubles up to a cap. It has its own database connection and never logs itself: its lines
/// wait in TakeLogLines for the game's thread, which owns the log.
class AnalyticsDelivery {
public:
    /// What the thread needs; the owner fills it from its options.
    struct Settings {
        /// The collector and the application key; the URL must be set.
        AnalyticsEndpoint endpoint;
        /// The database file holding analytics_events, e.g. ".../velomire.db".
        std::filesystem::path databasePath;
        /// Most events per request. Usually 100.
        int batchSize = 100;
        /// Wait after the first failed attempt; doubled after each further one. Usually 1 s.
        std::chrono::milliseconds firstRetryDelay{1000};
        /// Longest wait between attempts. Usually 60 s.
        std::chrono::milliseconds maxRetryDelay{60000};
        /// Longest one request may take, connecting included. Usually 10 s.
        std::chrono::milliseconds requestTimeout{10000};
        /// How long a statement waits for the game's write lock. Usually 1 s.
        std::chrono::milliseconds busyTimeout{1000};
        /// How long Stop lets a request in flight finish before cutting it short. Usually 1 s.
        std::chrono::milliseconds stopGrace{1000};
    };

    /// What the thread has done so far; counts only grow.
    struct Status {
        /// Requests sent (or tried) to the collector.
        std::int64_t attempts = 0;
        /// Attempts without a 2xx answer.
        std::int64_t failedAttempts = 0;
        /// Events the collector accepted and that were then deleted.
        std::int64_t deliveredEvents = 0;
        /// Rows this thread deleted: delivered events and damaged ones.
        std::int64_t removedRows = 0;
        /// True when the last look found the outbox empty and nothing was reported since.
        bool drained = false;
        /// True once the thread has ended, on request or because the database could not be opened.
        bool ended = false;
    };

    /// Starts the thread; it delivers what an earlier run left in the outbox at once.
    explicit AnalyticsDelivery(Settings settings);
    /// Stops the thread (see Stop).
    ~AnalyticsDelivery();
    AnalyticsDelivery(const AnalyticsDelivery&) = delete;
    AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

    /// Stops the thread and waits for it. A request in flight gets up to Settings::stopGrace to
    /// be answered, so a batch the collector accepts is deleted rather than sent again at the next
    /// launch; past that it is cut short and its events stay for later. Nothing is deleted
    /// half-way. Later calls do nothing.
    void Stop();
    /// Wakes the thread to deliver. A retry delay that is running is not cut short.
    void RequestDelivery();
    /// Tells the thread a new event is in the outbox, so it is not taken as drained.
    void NoteReported();
    /// A copy of the status as it is now. Any thread.
    Status GetStatus() const;
    /// Waits up to `timeout` until `condition` holds for the status; re-checked at every change.
    bool WaitFor(const std::function<bool(const Status&)>& condition, std::chrono::milliseconds timeout) const;
    /// The lines the thread wants logged, oldest first; the caller writes them to the log.
    std::vector<std::pair<LogLevel, std::string>> TakeLogLines();

private:
    enum class Pass { Drained, Failed, Stopped };

    void Run();
    Pass DeliverPending(OutboxConnection& outbox);
    bool PostBatch(OutboxConnection& outbox, const std::string& body, const std::vector<std::int64_t>& ids);
    void NoteFailure(const std::string& reason);
    void Queue(LogLevel level, std::string line);
    bool Stopping() const;

    Settings settings;
    std::vector<std::string> headers;
    // Read and written by the thread only.
    DeliveryOutage outage;
    HttpPoster poster;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    // True from the start of a post until its batch is deleted or given up.
    bool posting = false;
    bool deliveryWanted = true;
    std::uint64_t reportSerial = 0;
    Status status;
    std::vector<std::pair<LogLevel, std::string>> logLines;

    std::thread thread;
};

}  // namespace Platform
