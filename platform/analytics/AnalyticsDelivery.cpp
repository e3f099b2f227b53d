/*
 * Moves stored analytics events from the outbox database to the collector on one background
 * thread. Run sleeps until delivery is wanted, then DeliverPending reads batch after batch and
 * PostBatch posts each one and deletes its rows, until the outbox is empty, a step fails or Stop
 * is called. Flags, status and log lines are shared with the calling threads under one mutex and
 * signalled through `changed`. Requests and database work run with that mutex released, so a slow
 * collector does not hold up callers.
 */
#include "platform/analytics/AnalyticsDelivery.h"

#include "platform/analytics/AnalyticsJson.h"
#include "platform/analytics/OutboxConnection.h"

#include <algorithm>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// `outage` reads the member `settings`, not the moved-from `s`, which works because `settings` is
// declared before it in the class.
AnalyticsDelivery::AnalyticsDelivery(Settings s)
    : settings(std::move(s)),
      outage(settings.endpoint.RedactedUrl(), settings.firstRetryDelay, settings.maxRetryDelay) {
    if (!settings.endpoint.key.empty()) {
        headers.push_back(std::string(AnalyticsEndpoint::KeyHeader) + ": " + settings.endpoint.key);
    }
    // A batch size of 0 or less becomes 1. Settings and headers must be final before the thread
    // starts, since it reads them without the mutex.
    settings.batchSize = std::max(settings.batchSize, 1);
    thread = std::thread(&AnalyticsDelivery::Run, this);
}

AnalyticsDelivery::~AnalyticsDelivery() { Stop(); }

void AnalyticsDelivery::Stop() {
    // After the join the thread is no longer joinable, so the destructor does nothing when Stop
    // was called before it.
    if (!thread.joinable()) return;
    {
        std::unique_lock<std::mutex> lock(mutex);
        stopping = true;
        changed.notify_all();
        // Cutting short a request the collector has already answered would send its events twice.
        changed.wait_for(lock, settings.stopGrace, [&] { return !posting; });
    }
    // Called even when no request is running: the poster remembers it, so a post begun after the
    // wait returns at once. The mutex must be free by now, because Run needs it to see `stopping`
    // and to finish.
    poster.Interrupt();
    thread.join();
}

void AnalyticsDelivery::RequestDelivery() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        deliveryWanted = true;
    }
    changed.notify_all();
}

void AnalyticsDelivery::NoteReported() {
    std::lock_guard<std::mutex> lock(mutex);
    // Lets DeliverPending notice an event reported while it was reading. This does not wake the
    // thread; RequestDelivery does.
    ++reportSerial;
    status.drained = false;
}

AnalyticsDelivery::Status AnalyticsDelivery::GetStatus() const {
    std::lock_guard<std::mutex> lock(mutex);
    return status;
}

bool AnalyticsDelivery::WaitFor(const std::function<bool(const Status&)>& condition,
                                std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex);
    // `condition` runs with the mutex held, so it must not call this object's locking methods,
    // such as GetStatus. The result is false if it still does not hold at the timeout.
    return changed.wait_for(lock, timeout, [&] { return condition(status); });
}

std::vector<std::pair<LogLevel, std::string>> AnalyticsDelivery::TakeLogLines() {
    std::lock_guard<std::mutex> lock(mutex);
    // Leaves an empty list behind, so each line is handed out once.
    return std::exchange(logLines, {});
}

void AnalyticsDelivery::Queue(LogLevel level, std::string line) {
    std::lock_guard<std::mutex> lock(mutex);
    logLines.emplace_back(level, std::move(line));
}

bool AnalyticsDelivery::Stopping() const {
    std::lock_guard<std::mutex> lock(mutex);
    return stopping;
}

void AnalyticsDelivery::Run() {
    std::string error;
    std::unique_ptr<OutboxConnection> outbox =
        OutboxConnection::Open(settings.databasePath, settings.busyTimeout, error);
    std::unique_lock<std::mutex> lock(mutex);
    if (!outbox) {
        // Appended directly because the mutex is already held here; Queue would lock it a second
        // time.
        logLines.emplace_back(LogLevel::Error, error + "; analytics events stay in the outbox until the next launch");
    }
    Clock::time_point notBefore{};
    while (outbox && !stopping) {
        if (!deliveryWanted) {
            changed.wait(lock, [&] { return stopping || deliveryWanted; });
            continue;
        }
        // A Flush during the retry delay does not shorten it: every report would hammer a collector that is down.
        if (Clock::now() < notBefore) {
            changed.wait_until(lock, notBefore, [&] { return stopping; });
            continue;
        }
        // Cleared before the pass, not after it: a request that arrives during the pass sets it
        // again and gets a pass of its own.
        deliveryWanted = false;
        lock.unlock();
        Pass pass = DeliverPending(*outbox);
        lock.lock();
        if (pass == Pass::Failed) {
            // A failed pass asks for its own repeat, so the events are retried even if nobody
            // calls RequestDelivery again.
            deliveryWanted = true;
            notBefore = Clock::now() + outage.GetRetryDelay();
        }
    }
    // Also reached when the database did not open, so a WaitFor on `ended` does not run to its
    // timeout.
    status.ended = true;
    lock.unlock();
    changed.notify_all();
}

AnalyticsDelivery::Pass AnalyticsDelivery::DeliverPending(OutboxConnection& outbox) {
    std::vector<OutboxEvent> events;
    std::string error;
    while (!Stopping()) {
        std::uint64_t serial = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            serial = reportSerial;
        }
        if (!outbox.ReadOldest(settings.batchSize, events, error)) {
            NoteFailure(error);
            return Pass::Failed;
        }
        if (events.empty()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // If the serial was 5 before the read and is 6 now, an event was reported in
                // between and the empty result may be out of date, so `drained` stays false.
                if (serial == reportSerial) status.drained = true;
            }
            changed.notify_all();
            return Pass::Drained;
        }
        AnalyticsJson::Batch batch = AnalyticsJson::MakeBatch(events);
        if (!batch.damagedIds.empty()) {
            // Left in place, a damaged row would block every event behind it for good.
            for (std::int64_t id : batch.damagedIds) {
                Queue(LogLevel::Error, AnalyticsJson::DamagedEventLine(id, settings.databasePath.string()));
            }
            std::int64_t deleted = 0;
            if (!outbox.Delete(batch.damagedIds, deleted, error)) {
                NoteFailure(error);
                return Pass::Failed;
            }
            std::lock_guard<std::mutex> lock(mutex);
            status.removedRows += deleted;
        }
        // The whole batch was damaged and is deleted by now, so there is nothing to post; the next
        // read moves on to newer events.
        if (batch.sentIds.empty()) continue;
        // PostBatch returns false both for a failure and for a shutdown. Only a failure should
        // start a retry delay, so Stopping tells them apart.
        if (!PostBatch(outbox, batch.body, batch.sentIds)) return Stopping() ? Pass::Stopped : Pass::Failed;
    }
    return Pass::Stopped;
}

bool AnalyticsDelivery::PostBatch(OutboxConnection& outbox, const std::string& body,
                                  const std::vector<std::int64_t>& ids) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the request goes out, so one cut short by Stop appears here but not in
        // failedAttempts.
        ++status.attempts;
        posting = true;
    }
    // Whatever way this ends, Stop may go on.
    struct Posting {
        AnalyticsDelivery& delivery;
        ~Posting() {
            {
                // The locks in PostBatch sit in blocks of their own, so the mutex is free whenever
                // this destructor runs on return.
                std::lock_guard<std::mutex> lock(delivery.mutex);
                delivery.posting = false;
            }
            delivery.changed.notify_all();
        }
    } posted{*this};
    HttpPoster::Response response = poster.Post(settings.endpoint.url, body, headers, settings.requestTimeout);
    // Cut short by shutdown: the events stay and go again next time, with the same ids.
    if (response.interrupted) return false;
    if (!response.Accepted()) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++status.failedAttempts;
        }
        changed.notify_all();
        // An answer outside the accepted range is named by its status, e.g. "HTTP 503"; without an
        // answer the poster's own error text is used.
        NoteFailure(response.answered ? "HTTP " + std::to_string(response.status) : response.error);
        return false;
    }
    std::int64_t deleted = 0;
    std::string error;
    if (!outbox.Delete(ids, deleted, error)) {
        // The collector has them; they will arrive again under the same ids.
        NoteFailure(error);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        status.deliveredEvents += static_cast<std::int64_t>(ids.size());
        status.removedRows += deleted;
    }
    changed.notify_all();
    // Reached only once the rows are deleted, so a batch that was accepted but could not be
    // deleted does not end the outage.
    if (std::string line = outage.Succeeded(); !line.empty()) Queue(LogLevel::Info, line);
    return true;
}

void AnalyticsDelivery::NoteFailure(const std::string& reason) {
    // Every failure lengthens the retry delay, but only the first of an outage gives a line. Queue
    // takes the mutex, so callers must not hold it.
    if (std::string warning = outage.Failed(reason); !warning.empty()) Queue(LogLevel::Warning, warning);
}

}  // namespace Platform
