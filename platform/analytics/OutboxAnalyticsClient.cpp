#include "platform/analytics/OutboxAnalyticsClient.h"

#include "platform/analytics/AnalyticsJson.h"
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"

#include <stdexcept>
#include <string>

namespace Platform {

namespace {

constexpr std::string_view kTable = "analytics_events";

std::int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TableSchema OutboxAnalyticsClient::Schema() {
    // AUTOINCREMENT keeps ids growing even after the outbox has been emptied, so an id that a
    // collector has seen never comes back as another event.
    return {std::string(kTable),
            "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "params TEXT NOT NULL, created_at INTEGER NOT NULL)"};
}

OutboxAnalyticsClient::OutboxAnalyticsClient(Database& db, Options o) : database(db), options(std::move(o)) {
    if (!database.DeclaresTable(kTable)) {
        throw std::logic_error("the analytics outbox needs table analytics_events declared when " +
                               database.Path().string() + " is opened (OutboxAnalyticsClient::Schema())");
    }
    if (options.maxEvents < 1 || options.batchSize < 1) {
        throw std::invalid_argument("analytics outbox options need maxEvents and batchSize of at least 1, got " +
                                    std::to_string(options.maxEvents) + " and " + std::to_string(options.batchSize));
    }
    insert = database.Prepare("INSERT INTO analytics_events(name, params, created_at) VALUES(?1, ?2, ?3)", true);
    dropOldest = database.Prepare(
        "DELETE FROM analytics_events WHERE id <= "
        "(SELECT id FROM analytics_events ORDER BY id DESC LIMIT 1 OFFSET ?1) RETURNING id",
        true);
    Statement count = database.Prepare("SELECT count(*) FROM analytics_events");
    if (count.Step() == Statement::StepResult::Row) {
        counted = count.ColumnInt64(0);
    } else {
        Log::Error("cannot count the analytics events in " + database.Path().string() + ": " + count.ErrorMessage());
    }
    count.Reset();
    DropOldestPastLimit();

    if (options.endpoint.IsSet()) {
        AnalyticsDelivery::Settings settings;
        settings.endpoint = options.endpoint;
        settings.databasePath = database.Path();
        settings.batchSize = options.batchSize;
        settings.firstRetryDelay = options.firstRetryDelay;
        settings.maxRetryDelay = options.maxRetryDelay;
        settings.requestTimeout = options.requestTimeout;
        delivery = std::make_unique<AnalyticsDelivery>(std::move(settings));
    }
}

OutboxAnalyticsClient::~OutboxAnalyticsClient() {
    if (delivery) delivery->Stop();
    DropOldestPastLimit();
    WriteDeliveryLog();
}

void OutboxAnalyticsClient::Report(std::string_view name, const AnalyticsParameters& params) {
    WriteDeliveryLog();
    if (name.empty()) {
        Log::Error("an analytics event without a name was not stored");
        return;
    }
    std::string error;
    std::string json = AnalyticsJson::Parameters(params, error);
    if (!error.empty()) {
        Log::Error("analytics event '" + std::string(name) + "' was not stored: " + error);
        return;
    }
    insert.BindText(1, name);
    insert.BindText(2, json);
    insert.BindInt64(3, NowMilliseconds());
    if (!insert.Execute()) {
        Log::Error("cannot keep analytics event '" + std::string(name) + "' in " + database.Path().string() + ": " +
                   insert.ErrorMessage());
        return;
    }
    ++counted;
    if (delivery) delivery->NoteReported();
}

void OutboxAnalyticsClient::Flush() {
    DropOldestPastLimit();
    WriteDeliveryLog();
    if (delivery) delivery->RequestDelivery();
}

OutboxAnalyticsClient::DeliveryStatus OutboxAnalyticsClient::GetDeliveryStatus() const {
    return delivery ? delivery->GetStatus() : DeliveryStatus{};
}

bool OutboxAnalyticsClient::WaitForDelivery(const std::function<bool(const DeliveryStatus&)>& condition,
                                            std::chrono::milliseconds timeout) {
    if (!delivery) return false;
    bool held = delivery->WaitFor(condition, timeout);
    WriteDeliveryLog();
    return held;
}

std::int64_t OutboxAnalyticsClient::StoredEvents() const {
    return counted - (delivery ? delivery->GetStatus().removedRows : 0);
}

void OutboxAnalyticsClient::DropOldestPastLimit() {
    std::int64_t stored = StoredEvents();
    if (stored <= options.maxEvents) {
        // Once delivery has made room, the next overflow is news again.
        if (stored < options.maxEvents) overflowLogged = false;
        return;
    }
    dropOldest.BindInt64(1, options.maxEvents);
    std::int64_t dropped = 0;
    Statement::StepResult step;
    while ((step = dropOldest.Step()) == Statement::StepResult::Row) ++dropped;
    dropOldest.Reset();
    if (step == Statement::StepResult::Error) {
        Log::Error("cannot drop old analytics events from " + database.Path().string() + ": " +
                   dropOldest.ErrorMessage());
        return;
    }
    counted -= dropped;
    if (dropped == 0 || overflowLogged) return;
    overflowLogged = true;
    Log::Warning("analytics outbox in " + database.Path().string() + " went past its limit of " +
                 std::to_string(options.maxEvents) + " events; dropped the " + std::to_string(dropped) +
                 " oldest (further drops are not logged until it has room again)");
}

void OutboxAnalyticsClient::WriteDeliveryLog() {
    if (!delivery) return;
    for (const auto& [level, line] : delivery->TakeLogLines()) Log::Write(level, line);
}

}  // namespace Platform
