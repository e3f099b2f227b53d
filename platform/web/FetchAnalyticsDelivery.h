#pragma once

#include "platform/analytics/AnalyticsDelivery.h"
#include "platform/analytics/DeliveryOutage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

class OutboxConnection;

/// Analytics delivery in a web page, where there are no threads: the same rules as
/// AnalyticsDelivery (oldest first, in batches, a batch deleted only after a 2xx answer, failures
/// retried after a delay that doubles up to a cap, one warning per outage), with the requests
/// made through the browser's fetch() and the waits on the browser's timers. Everything runs on
/// the page's one thread, between frames. The application key goes only into the request header.
class FetchAnalyticsDelivery {
public:
    using Settings = AnalyticsDelivery::Settings;
    using Status = AnalyticsDelivery::Status;

    /// Delivers what an earlier visit left in the outbox at once.
    explicit FetchAnalyticsDelivery(Settings settings);
    /// Stops (see Stop).
    ~FetchAnalyticsDelivery();
    FetchAnalyticsDelivery(const FetchAnalyticsDelivery&) = delete;
    FetchAnalyticsDelivery& operator=(const FetchAnalyticsDelivery&) = delete;

    /// Aborts a request in flight (its events stay for next time) and cancels a pending retry.
    void Stop();
    /// Starts a delivery pass unless one runs or a retry delay is running.
    void RequestDelivery();
    /// Tells delivery a new event is in the outbox, so it is not taken as drained.
    void NoteReported();
    Status GetStatus() const { return status; }
    /// The page cannot block: says whether `condition` holds now.
    bool WaitFor(const std::function<bool(const Status&)>& condition, std::chrono::milliseconds timeout) const;
    /// The lines delivery wants logged, oldest first.
    std::vector<std::pair<LogLevel, std::string>> TakeLogLines();

    /// Called by the page when request `request` ended: `httpStatus` 0 with `error` when no
    /// answer came. Unknown or stale request numbers are ignored.
    static void RequestEnded(int request, int httpStatus, const char* error);

private:
    void Pass();
    void Ended(int httpStatus, const std::string& error);
    void Failed(const std::string& reason);
    void RetryLater();
    void Queue(LogLevel level, std::string line);

    Settings settings;
    DeliveryOutage outage;
    std::unique_ptr<OutboxConnection> outbox;
    Status status;
    std::vector<std::pair<LogLevel, std::string>> logLines;
    std::vector<std::int64_t> inFlightIds;
    std::uint64_t reportSerial = 0;
    std::uint64_t serialAtRead = 0;
    /// The running request's number, 0 when none runs.
    int request = 0;
    /// The browser timer of a pending retry, 0 when none waits.
    long retryTimer = 0;
    bool stopped = false;
};

}  // namespace Platform
