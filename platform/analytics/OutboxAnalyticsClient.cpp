/*
 * Events are turned into JSON, held in memory, and written as rows of a database table that also
 * serves as the queue for the delivery thread. Report adds an event to the waiting list and tries
 * to store the whole list in one transaction; whatever cannot be stored waits for the next Report,
 * Flush or the destructor. Flush also trims the table to its event and byte limits and wakes
 * delivery. The delivery thread deletes rows on its own, so the running totals here are reconciled
 * with its count of removed rows. Its log lines are collected and written by the calling thread.
 */
#include "platform/analytics/OutboxAnalyticsClient.h"

#include "platform/analytics/AnalyticsJson.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/storage/Database.h"

#include <stdexcept>
#include <string>

namespace Platform {

namespace {

// The SQL below spells the table name out, so a change here has to be made in every statement too.
constexpr std::string_view kTable = "analytics_events";

// Wall-clock time since the Unix epoch. The clock can be set back, so age in the outbox is judged
// by id and not by this value.
std::int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Must be among the tables declared when the database is opened; the constructor refuses a
// database without it.
TableSchema OutboxAnalyticsClient::Schema() {
    // AUTOINCREMENT keeps ids growing even after the outbox has been emptied, so an id that a
    // collector has seen never comes back as another event. Losing the outbox loses no progress,
    // so an outbox the game cannot use is set aside on its own.
    return {std::string(kTable),
            "CREATE TABLE analytics_events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "params TEXT NOT NULL, created_at INTEGER NOT NULL)",
            true};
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
    if (options.maxBytes < 1) {
        throw std::invalid_argument("analytics outbox options need maxBytes of at least 1, got " +
                                    std::to_string(options.maxBytes));
    }
    insert = database.Prepare("INSERT INTO analytics_events(name, params, created_at) VALUES(?1, ?2, ?3)", true);
    // Keeps the newest ?1 rows. With ids 1 to 12 and ?1 = 10, the tenth offset from the newest is
    // id 2, so ids 1 and 2 go. With ten rows or fewer the subquery is NULL and nothing is deleted.
    // The cast to BLOB makes length() count bytes, as std::string::size() does when rows are
    // added; on text it would count characters.
    dropOldest = database.Prepare(
        "DELETE FROM analytics_events WHERE id <= "
        "(SELECT id FROM analytics_events ORDER BY id DESC LIMIT 1 OFFSET ?1) "
        "RETURNING length(CAST(name AS BLOB)) + length(CAST(params AS BLOB))",
        true);
    // Read from the oldest only as far as the bytes to drop reach.
    oldestSizes = database.Prepare(
        "SELECT id, length(CAST(name AS BLOB)) + length(CAST(params AS BLOB)) FROM analytics_events ORDER BY id", true);
    dropUpTo = database.Prepare(
        "DELETE FROM analytics_events WHERE id <= ?1 RETURNING length(CAST(name AS BLOB)) + "
        "length(CAST(params AS BLOB))",
        true);
    // Picks rows by position and not by an id range, because ids may have gaps and the caller
    // needs room for an exact number of events.
    dropFirst = database.Prepare(
        "DELETE FROM analytics_events WHERE id IN (SELECT id FROM analytics_events ORDER BY id LIMIT ?1) "
        "RETURNING length(CAST(name AS BLOB)) + length(CAST(params AS BLOB))",
        true);
    // Totals and limits are settled before the thread exists. Nothing has been removed by delivery
    // yet, so the count starts from a removed total of 0, which matches a new thread's status.
    Recount();
    DropOldestPastLimit();

    // Without an endpoint no thread is started, and events stay in the table until trimming drops
    // them.
    if (options.endpoint.IsSet()) {
        Delivery::Settings settings;
        settings.endpoint = options.endpoint;
        settings.databasePath = database.Path();
        settings.batchSize = options.batchSize;
        settings.firstRetryDelay = options.firstRetryDelay;
        settings.maxRetryDelay = options.maxRetryDelay;
        settings.requestTimeout = options.requestTimeout;
        delivery = std::make_unique<Delivery>(std::move(settings));
    }
}

OutboxAnalyticsClient::~OutboxAnalyticsClient() {
    // The last chance to store waiting events, so this waits for the write lock where WritePending
    // gives up at once. WriteStarted empties the list only after a successful commit, so the
    // second test catches every way of failing.
    if (!pending.empty() &&
        database.BeginWriteWaiting(std::chrono::milliseconds(10000)) == Database::WriteStart::Started) {
        WriteStarted();
    }
    if (!pending.empty()) {
        Log::Error(std::to_string(pending.size()) + " analytics event(s) could not be kept in " +
                   database.Path().string() + " before closing it");
    }
    // The thread is stopped first so that its removed-row count and log lines are final when the
    // trim and the last log write read them.
    if (delivery) delivery->Stop();
    DropOldestPastLimit();
    WriteDeliveryLog();
}

// An event is refused only for an empty name or parameters that cannot become JSON. A busy or full
// database merely leaves it waiting. Limits on the table are not applied here, so it can exceed
// them until the next Flush.
void OutboxAnalyticsClient::Report(std::string_view name, const AnalyticsParameters& params) {
    WriteDeliveryLog();
    if (name.empty()) {
        Refuse("OutboxAnalyticsClient", "an analytics event without a name was not stored.");
        return;
    }
    std::string error;
    std::string json = AnalyticsJson::Parameters(params, error);
    if (!error.empty()) {
        Log::Error("analytics event '" + std::string(name) + "' was not stored: " + error);
        return;
    }
    // A file that stays unwritable for a whole session must not grow this without end either.
    if (static_cast<std::int64_t>(pending.size()) >= options.maxEvents) pending.erase(pending.begin());
    pending.push_back({std::string(name), std::move(json), NowMilliseconds()});
    WritePending();
}

// Failing to get the write transaction is not an error: the events stay in order in the list and
// go in with the next attempt.
void OutboxAnalyticsClient::WritePending() {
    if (pending.empty()) return;
    if (database.BeginWrite() != Database::WriteStart::Started) return;
    WriteStarted();
}

// Needs an open write transaction and ends it on every path. The waiting events are stored all
// together or not at all, and the list is cleared only after the commit, so a failure neither
// loses nor duplicates one.
void OutboxAnalyticsClient::WriteStarted() {
    const auto count = static_cast<std::int64_t>(pending.size());
    bool madeRoom = false;
    if (database.FreeBytes() < options.reserveBytes) {
        // The last room on the disk is the player's progress's: events only take room they free.
        const std::int64_t stored = StoredEvents();
        // Each new event must replace a stored one. With 3 stored and 5 waiting that is
        // impossible, so all 5 stay in memory; with 5 or more stored, the 5 oldest make way.
        if (stored < count) {
            database.RollbackWrite();
            if (!shortOfSpaceLogged) {
                shortOfSpaceLogged = true;
                Log::Warning("the disk holding " + database.Path().string() + " has less than " +
                             std::to_string(options.reserveBytes / 1024) +
                             " KiB free, which is kept for the player's progress; " + std::to_string(count) +
                             " analytics event(s) wait in memory for room");
            }
            return;
        }
        if (!MakeRoom(count)) return;
        madeRoom = true;
    }
    std::int64_t bytes = 0;
    for (const PendingEvent& event : pending) {
        insert.BindTextView(1, event.name);
        insert.BindTextView(2, event.params);
        insert.BindInt64(3, event.createdAt);
        if (!insert.Execute()) {
            database.RollbackWrite();
            database.NoteWriteFailure("analytics event '" + event.name + "'", insert);
            // MakeRoom has already lowered the totals for rows that the rollback brings back, so
            // they are read again from the table.
            if (madeRoom) Recount();
            return;
        }
        bytes += static_cast<std::int64_t>(event.name.size() + event.params.size());
    }
    if (!database.CommitWrite(true)) {
        if (madeRoom) Recount();
        return;
    }
    counted += count;
    countedBytes += bytes;
    // Told only after the commit, when the rows are visible to the thread's own connection.
    if (delivery) delivery->NoteReported();
    pending.clear();
    database.NoteWriteSaved();
}

// The order matters: events are stored and the table trimmed before the thread is woken, so it
// finds the new rows and does not send ones about to be dropped.
void OutboxAnalyticsClient::Flush() {
    WritePending();
    DropOldestPastLimit();
    WriteDeliveryLog();
    if (delivery) delivery->RequestDelivery();
}

OutboxAnalyticsClient::DeliveryStatus OutboxAnalyticsClient::GetDeliveryStatus() const {
    return delivery ? delivery->GetStatus() : DeliveryStatus{};
}

// Returns false at once, without trying the condition, when there is no delivery.
bool OutboxAnalyticsClient::WaitForDelivery(const std::function<bool(const DeliveryStatus&)>& condition,
                                            std::chrono::milliseconds timeout) {
    if (!delivery) return false;
    bool held = delivery->WaitFor(condition, timeout);
    WriteDeliveryLog();
    return held;
}

// The counted total includes rows delivery has since removed, and they are subtracted here. With
// 40 rows in the table and 60 removed, the total is 100; after 10 more are delivered this gives
// 100 - 70 = 30 without a query.
std::int64_t OutboxAnalyticsClient::StoredEvents() const {
    return counted - (delivery ? delivery->GetStatus().removedRows : 0);
}

void OutboxAnalyticsClient::Recount() {
    Statement count = database.Prepare(
        "SELECT count(*), coalesce(sum(length(CAST(name AS BLOB)) + length(CAST(params AS BLOB))), 0) "
        "FROM analytics_events");
    const std::int64_t removed = delivery ? delivery->GetStatus().removedRows : 0;
    if (count.Step() == Statement::StepResult::Row) {
        counted = count.ColumnInt64(0) + removed;
        countedBytes = count.ColumnInt64(1);
    } else {
        Log::Error("cannot count the analytics events in " + database.Path().string() + ": " + count.ErrorMessage());
    }
    removedWhenCounted = removed;
    count.Reset();
}

// Unlike the event count, the byte total cannot be corrected by subtraction, so a changed
// removed-row count forces a full recount.
std::int64_t OutboxAnalyticsClient::StoredBytes() {
    // Delivery says how many rows it removed, not how big they were.
    if (delivery && delivery->GetStatus().removedRows != removedWhenCounted) Recount();
    return countedBytes;
}

// Deletes the oldest rows inside the caller's transaction. On failure it rolls that back before
// touching the totals, so the caller just returns; on success the caller must recount if its
// commit fails.
bool OutboxAnalyticsClient::MakeRoom(std::int64_t count) {
    dropFirst.BindInt64(1, count);
    std::int64_t dropped = 0;
    std::int64_t bytes = 0;
    Statement::StepResult step;
    while ((step = dropFirst.Step()) == Statement::StepResult::Row) {
        ++dropped;
        bytes += dropFirst.ColumnInt64(0);
    }
    dropFirst.Reset();
    if (step == Statement::StepResult::Error) {
        database.RollbackWrite();
        database.NoteWriteFailure("the trimmed analytics outbox", dropFirst);
        return false;
    }
    // Counted now: the rows are gone from this transaction, and a failed commit recounts.
    counted -= dropped;
    countedBytes -= bytes;
    if (!shortOfSpaceLogged) {
        shortOfSpaceLogged = true;
        Log::Warning("the disk holding " + database.Path().string() + " has less than " +
                     std::to_string(options.reserveBytes / 1024) +
                     " KiB free, which is kept for the player's progress; the analytics outbox stops growing and "
                     "drops its oldest events for new ones (dropped " +
                     std::to_string(dropped) + " now; further drops are not logged)");
    }
    return true;
}

void OutboxAnalyticsClient::DropOldestPastLimit() {
    std::int64_t stored = StoredEvents();
    const std::int64_t bytes = StoredBytes();
    // The warning is re-armed only strictly below both limits. A trim leaves the table exactly at
    // the event limit, and re-arming there would log again at the next overflow.
    if (stored <= options.maxEvents && bytes <= options.maxBytes) {
        // Once delivery has made room, the next overflow is news again.
        if (stored < options.maxEvents && bytes < options.maxBytes) overflowLogged = false;
        return;
    }
    // Trimming can wait for the next flush while the file is busy.
    if (database.BeginWrite() != Database::WriteStart::Started) return;
    std::int64_t dropped = 0;
    std::int64_t droppedBytes = 0;
    // Runs a delete that returns each removed row's size; false once it failed (rolled back).
    auto drop = [&](Statement& statement) {
        Statement::StepResult step;
        while ((step = statement.Step()) == Statement::StepResult::Row) {
            ++dropped;
            droppedBytes += statement.ColumnInt64(0);
        }
        statement.Reset();
        if (step != Statement::StepResult::Error) return true;
        database.RollbackWrite();
        database.NoteWriteFailure("the trimmed analytics outbox", statement);
        return false;
    };
    if (stored > options.maxEvents) {
        dropOldest.BindInt64(1, options.maxEvents);
        if (!drop(dropOldest)) return;
    }
    // Bytes freed by the first delete count towards the byte limit. With 1000 bytes, 100 already
    // dropped and a limit of 700, the excess is 200; oldest rows of 150 and 120 bytes reach 270,
    // so the second one's id becomes the cutoff and both go.
    const std::int64_t excess = bytes - droppedBytes - options.maxBytes;
    if (excess > 0) {
        std::int64_t reach = 0;
        std::int64_t cutoff = 0;
        while (reach < excess && oldestSizes.Step() == Statement::StepResult::Row) {
            cutoff = oldestSizes.ColumnInt64(0);
            reach += oldestSizes.ColumnInt64(1);
        }
        oldestSizes.Reset();
        dropUpTo.BindInt64(1, cutoff);
        if (!drop(dropUpTo)) return;
    }
    // The totals change only after the commit, so a failure in either delete leaves them matching
    // the restored rows.
    if (!database.CommitWrite()) return;
    counted -= dropped;
    countedBytes -= droppedBytes;
    if (dropped == 0 || overflowLogged) return;
    overflowLogged = true;
    Log::Warning("analytics outbox in " + database.Path().string() + " went past its limit of " +
                 std::to_string(options.maxEvents) + " events or " + std::to_string(options.maxBytes) +
                 " bytes; dropped the " + std::to_string(dropped) +
                 " oldest (further drops are not logged until it has room again)");
}

void OutboxAnalyticsClient::WriteDeliveryLog() {
    if (!delivery) return;
    for (const auto& [level, line] : delivery->TakeLogLines()) Log::Write(level, line);
}

}  // namespace Platform
