/*
 * Posts outbox events one request at a time as a chain of callbacks. Pass reads a batch, hands it
 * to the browser and returns; the answer comes back through velomire_post_ended to RequestEnded,
 * which finds the object by request number, and Ended deletes the batch and calls Pass for the
 * next one. Failures go through Failed to a browser timer that leads back to Pass. At most one of
 * request and retryTimer is non-zero, which keeps two passes from overlapping.
 */
#include "platform/web/FetchAnalyticsDelivery.h"

#include "platform/analytics/AnalyticsJson.h"
#include "platform/analytics/OutboxConnection.h"
#include "platform/web/WebStorage.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <unordered_map>

namespace Platform {

namespace {

// clang-format off
// Posts `body`; when it ends the page calls back with the request number, the HTTP status (0:
// none) and why there was no answer. Redirects are not followed, like the desktop's poster.
EM_JS(void, velomire_post, (int request, const char* url, const char* body, const char* keyHeader,
                            const char* key, int timeoutMs), {
    const posts = Module.velomirePosts || (Module.velomirePosts = {});
    const controller = new AbortController();
    posts[request] = controller;
    const headers = { "Content-Type": "application/json" };
    if (key) headers[UTF8ToString(keyHeader)] = UTF8ToString(key);
    const timer = setTimeout(function() { controller.abort(); }, timeoutMs);
    const done = function(status, error) {
        clearTimeout(timer);
        // Stop removes the entry before aborting, so a cancelled request ends here silently. A
        // timeout leaves the entry in place and is therefore still reported.
        if (posts[request] !== controller) return;
        delete posts[request];
        // lengthBytesUTF8 leaves out the terminating zero that stringToUTF8 writes, hence the
        // extra byte. The buffer is freed right after the call, so the C++ side has to copy the
        // text.
        const size = lengthBytesUTF8(error) + 1;
        const text = _malloc(size);
        stringToUTF8(error, text, size);
        _velomire_post_ended(request, status, text);
        _free(text);
    };
    fetch(UTF8ToString(url), { method: "POST", headers: headers, body: UTF8ToString(body),
                               signal: controller.signal, redirect: "manual", cache: "no-store" })
        .then(function(response) { done(response.status, ""); },
              function(error) {
                  // An aborted signal means the timer fired, because an abort from Stop has
                  // already returned from done without using this text.
                  done(0, controller.signal.aborted ? "no answer within " + timeoutMs + " ms"
                                                    : (error && error.message) || String(error));
              });
});

// Aborts a request without a call back: its events stay in the outbox.
EM_JS(void, velomire_abort_post, (int request), {
    const posts = Module.velomirePosts || {};
    const controller = posts[request];
    delete posts[request];
    if (controller) controller.abort();
});
// clang-format on

std::unordered_map<int, FetchAnalyticsDelivery*>& Running() {
    // Maps each request number to the object waiting for it. The pointers do not own; Stop, which
    // the destructor calls, takes the entry out so that a late answer cannot reach a destroyed
    // object.
    static std::unordered_map<int, FetchAnalyticsDelivery*> running;
    return running;
}

int NextRequestNumber() {
    // The first number handed out is 1, which leaves 0 free to mean that no request runs.
    static int last = 0;
    return ++last;
}

}  // namespace

}  // namespace Platform

// C linkage gives the function the plain name the script calls, and EMSCRIPTEN_KEEPALIVE keeps the
// linker from dropping it, since no C++ code refers to it.
extern "C" EMSCRIPTEN_KEEPALIVE void velomire_post_ended(int request, int httpStatus, const char* error) {
    Platform::FetchAnalyticsDelivery::RequestEnded(request, httpStatus, error);
}

namespace Platform {

// The outage is built from the member, not from the moved-from parameter, so settings must stay
// declared before outage in the class.
FetchAnalyticsDelivery::FetchAnalyticsDelivery(Settings s)
    : settings(std::move(s)),
      outage(settings.endpoint.RedactedUrl(), settings.firstRetryDelay, settings.maxRetryDelay) {
    // A batch size of 0 or less becomes 1.
    settings.batchSize = std::max(settings.batchSize, 1);
    std::string error;
    outbox = OutboxConnection::Open(settings.databasePath, settings.busyTimeout, error);
    if (!outbox) {
        Queue(LogLevel::Error, error + "; analytics events stay in the outbox until the next visit");
        status.ended = true;
        return;
    }
    Pass();
}

FetchAnalyticsDelivery::~FetchAnalyticsDelivery() { Stop(); }

void FetchAnalyticsDelivery::Stop() {
    if (stopped) return;
    stopped = true;
    if (request != 0) {
        // The entry goes first, so an answer already on its way finds no owner in RequestEnded.
        Running().erase(request);
        velomire_abort_post(request);
        request = 0;
    }
    // The timer callback holds a raw pointer to this object, so it must not outlive it.
    if (retryTimer != 0) emscripten_clear_timeout(retryTimer);
    retryTimer = 0;
    status.ended = true;
}

void FetchAnalyticsDelivery::RequestDelivery() {
    // A running request leads to the next pass by itself once it ends, and a waiting retry calls
    // back here after clearing its number.
    if (retryTimer != 0 || request != 0) return;
    Pass();
}

void FetchAnalyticsDelivery::NoteReported() {
    ++reportSerial;
    status.drained = false;
}

bool FetchAnalyticsDelivery::WaitFor(const std::function<bool(const Status&)>& condition,
                                     std::chrono::milliseconds) const {
    // Waiting would stop the very callbacks that change the status, so the timeout is ignored and
    // the condition is checked once.
    return condition(status);
}

std::vector<std::pair<LogLevel, std::string>> FetchAnalyticsDelivery::TakeLogLines() {
    // The exchange leaves an empty list behind, so each line is handed out once.
    return std::exchange(logLines, {});
}

void FetchAnalyticsDelivery::Queue(LogLevel level, std::string line) { logLines.emplace_back(level, std::move(line)); }

void FetchAnalyticsDelivery::Pass() {
    std::string error;
    while (!stopped) {
        std::vector<OutboxEvent> events;
        // Taken before the read, so that a report made after it would keep the outbox from
        // counting as drained.
        serialAtRead = reportSerial;
        if (!outbox->ReadOldest(settings.batchSize, events, error)) {
            Failed(error);
            return;
        }
        if (events.empty()) {
            if (serialAtRead == reportSerial) status.drained = true;
            return;
        }
        AnalyticsJson::Batch batch = AnalyticsJson::MakeBatch(events);
        if (!batch.damagedIds.empty()) {
            // Left in place, a damaged row would block every event behind it for good.
            for (std::int64_t id : batch.damagedIds) {
                Queue(LogLevel::Error, AnalyticsJson::DamagedEventLine(id, settings.databasePath.string()));
            }
            std::int64_t deleted = 0;
            if (!outbox->Delete(batch.damagedIds, deleted, error)) {
                Failed(error);
                return;
            }
            status.removedRows += deleted;
            WebStorage::RequestSync();
        }
        // A batch made up only of damaged rows has nothing to post; the loop reads the next oldest
        // rows instead.
        if (batch.sentIds.empty()) continue;
        ++status.attempts;
        // Ended needs these ids to delete exactly the rows that were posted, even if newer events
        // have been added since.
        inFlightIds = std::move(batch.sentIds);
        request = NextRequestNumber();
        Running()[request] = this;
        const std::string& key = settings.endpoint.key;
        // The script turns every string into a JavaScript string before it returns, so the batch
        // body and the temporary header name may die straight afterwards. An empty key is passed
        // as null, which leaves the header out.
        velomire_post(request, settings.endpoint.url.c_str(), batch.body.c_str(),
                      std::string(AnalyticsEndpoint::KeyHeader).c_str(), key.empty() ? nullptr : key.c_str(),
                      static_cast<int>(settings.requestTimeout.count()));
        return;
    }
}

void FetchAnalyticsDelivery::RequestEnded(int number, int httpStatus, const char* error) {
    auto found = Running().find(number);
    if (found == Running().end()) return;
    FetchAnalyticsDelivery* delivery = found->second;
    Running().erase(found);
    if (delivery->request != number) return;
    // Cleared before Ended runs, because Ended may start another request through Pass and its
    // number must not be overwritten.
    delivery->request = 0;
    delivery->Ended(httpStatus, error != nullptr ? error : "");
}

void FetchAnalyticsDelivery::Ended(int httpStatus, const std::string& error) {
    // Any status outside 200 to 299 is a failure: 204 passes, 404 and 503 do not. The rows stay in
    // the outbox and a later pass reads them again.
    if (httpStatus < 200 || httpStatus >= 300) {
        ++status.failedAttempts;
        Failed(httpStatus != 0 ? "HTTP " + std::to_string(httpStatus) : error);
        return;
    }
    std::int64_t deleted = 0;
    std::string why;
    if (!outbox->Delete(inFlightIds, deleted, why)) {
        // The collector has them; they will arrive again under the same ids.
        Failed(why);
        return;
    }
    WebStorage::RequestSync();
    // Delivered events count the ids that were posted, while removed rows count what the database
    // reports as deleted.
    status.deliveredEvents += static_cast<std::int64_t>(inFlightIds.size());
    status.removedRows += deleted;
    inFlightIds.clear();
    if (std::string line = outage.Succeeded(); !line.empty()) Queue(LogLevel::Info, line);
    // Goes straight on to the next batch; the chain ends when a read finds the outbox empty.
    Pass();
}

// The outage decides whether this failure deserves a log line, returning an empty string when it
// does not. It is told before RetryLater asks it for the delay.
void FetchAnalyticsDelivery::Failed(const std::string& reason) {
    if (std::string warning = outage.Failed(reason); !warning.empty()) Queue(LogLevel::Warning, warning);
    RetryLater();
}

void FetchAnalyticsDelivery::RetryLater() {
    if (stopped) return;
    // A Flush during the delay does not shorten it: every report would hammer a collector that is down.
    retryTimer = emscripten_set_timeout(
        [](void* self) {
            auto* delivery = static_cast<FetchAnalyticsDelivery*>(self);
            // Has to be cleared first, or RequestDelivery would take the retry as still waiting
            // and return without a pass.
            delivery->retryTimer = 0;
            delivery->RequestDelivery();
        },
        static_cast<double>(outage.GetRetryDelay().count()), this);
}

}  // namespace Platform
