/*
 * Reads the oldest outbox rows and deletes chosen ones over its own SQLite connection. Open hands
 * out an object only once both statements have been prepared, and ReadOldest and Delete then reuse
 * them for the life of the connection. StepGuard returns a statement to its idle state after each
 * use, and failures come back as false with a text built from the connection's last error.
 */
#include "platform/analytics/OutboxConnection.h"

#include "platform/analytics/AnalyticsJson.h"

#include <sqlite3.h>

namespace Platform {

namespace {

// Steps and resets in one place, so a failed statement never keeps a read open on the file.
class StepGuard {
public:
    explicit StepGuard(sqlite3_stmt* statement) : statement(statement) {}
    ~StepGuard() {
        sqlite3_reset(statement);
        // Resetting alone keeps the bound values; clearing them also frees SQLite's copy of the id
        // list.
        sqlite3_clear_bindings(statement);
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

private:
    sqlite3_stmt* statement;
};

std::string Text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) return {};
    // The byte count is asked for after the text, since fetching the text may convert the value.
    // Using it keeps any embedded zero bytes.
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

std::unique_ptr<OutboxConnection> OutboxConnection::Open(const std::filesystem::path& path,
                                                         std::chrono::milliseconds busyTimeout, std::string& error) {
    sqlite3* connection = nullptr;
    // Without the CREATE flag a missing file is an error and not a new empty database. NOMUTEX
    // means the connection must not be used by two threads at once.
    int rc = sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally returns a handle even when opening fails, and it holds the detailed
        // message, so it is read before the close. The handle is null only when memory ran out.
        error = "cannot open " + path.string() +
                " for analytics delivery: " + (connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(rc));
        sqlite3_close_v2(connection);
        return nullptr;
    }
    sqlite3_busy_timeout(connection, static_cast<int>(busyTimeout.count()));
    // From here the object owns the connection, so a failed Prepare below also closes it.
    std::unique_ptr<OutboxConnection> opened(new OutboxConnection(connection, path));
    if (!opened->Prepare(opened->select,
                         "SELECT id, name, params, created_at FROM analytics_events ORDER BY id LIMIT ?1", error) ||
        !opened->Prepare(opened->remove, "DELETE FROM analytics_events WHERE id IN (SELECT value FROM json_each(?1))",
                         error)) {
        return nullptr;
    }
    return opened;
}

OutboxConnection::OutboxConnection(sqlite3* connection, std::filesystem::path path)
    : connection(connection), path(std::move(path)) {}

// Statements are finalized before the connection closes. Finalizing null does nothing, which
// covers an object whose Prepare failed.
OutboxConnection::~OutboxConnection() {
    sqlite3_finalize(select);
    sqlite3_finalize(remove);
    sqlite3_close_v2(connection);
}

bool OutboxConnection::Prepare(sqlite3_stmt*& statement, const char* sql, std::string& error) {
    if (sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK) {
        return true;
    }
    error = Describe("prepare the analytics outbox statements in");
    return false;
}

std::string OutboxConnection::Describe(const char* action) const {
    return std::string("cannot ") + action + " " + path.string() + ": " + sqlite3_errmsg(connection);
}

bool OutboxConnection::ReadOldest(int limit, std::vector<OutboxEvent>& events, std::string& error) {
    events.clear();
    StepGuard guard(select);
    sqlite3_bind_int(select, 1, limit);
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        events.push_back(
            {sqlite3_column_int64(select, 0), Text(select, 1), Text(select, 2), sqlite3_column_int64(select, 3)});
    }
    if (rc == SQLITE_DONE) return true;
    error = Describe("read the analytics outbox of");
    // Rows read before the error are discarded, so a failed read never leaves a partial batch.
    events.clear();
    return false;
}

bool OutboxConnection::Delete(const std::vector<std::int64_t>& ids, std::int64_t& deleted, std::string& error) {
    deleted = 0;
    if (ids.empty()) return true;
    StepGuard guard(remove);
    std::string list = AnalyticsJson::IdList(ids);
    // SQLite takes its own copy because list is destroyed before guard, which still has to reset
    // the statement. json_each expands the one parameter into rows, so the same statement serves
    // any number of ids.
    sqlite3_bind_text64(remove, 1, list.data(), list.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (sqlite3_step(remove) != SQLITE_DONE) {
        error = Describe("remove delivered analytics events from");
        return false;
    }
    // Read only after a finished DELETE, as a failed one would leave the count of an earlier
    // statement. It is lower than ids.size() when some rows were already gone.
    deleted = sqlite3_changes64(connection);
    return true;
}

}  // namespace Platform
