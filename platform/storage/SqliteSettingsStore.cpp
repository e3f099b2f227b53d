#include "platform/storage/SqliteSettingsStore.h"

#include "platform/engine/Log.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace Platform {

namespace {

constexpr std::string_view TableName = "settings";

bool FitsInt32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

TableSchema SqliteSettingsStore::Schema() {
    return {std::string(TableName), "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"};
}

SqliteSettingsStore::SqliteSettingsStore(Database& database) : database(database) {
    if (!database.DeclaresTable(TableName)) {
        throw std::logic_error(
            "SqliteSettingsStore needs a database opened with SqliteSettingsStore::Schema() among "
            "its tables; " +
            database.Path().string() + " was opened without it.");
    }
    select = database.Prepare("SELECT value FROM settings WHERE key = ?1", true);
    upsert = database.Prepare(
        "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", true);
    // The sum is made by SQLite inside the one statement, so a second writer's change in between
    // cannot be overwritten; the limits are those of SaturatedSum.
    add = database.Prepare(
        "INSERT INTO settings(key, value) VALUES(?1, max(-2147483648, min(2147483647, ?2 + ?3))) "
        "ON CONFLICT(key) DO UPDATE SET value = max(-2147483648, min(2147483647, value + ?3)) RETURNING value",
        true);
    remove = database.Prepare("DELETE FROM settings WHERE key = ?1", true);
    for (const Statement* statement : {&select, &upsert, &add, &remove}) {
        if (!statement->IsValid()) Log::Error(statement->ErrorMessage());
    }
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    select.BindTextView(1, key);
    Statement::StepResult step = select.Step();
    if (step == Statement::StepResult::Error) {
        ReportFailure("read", key, select);
        select.Reset();
        return defaultValue;
    }
    std::int32_t result = defaultValue;
    bool damaged = false;
    if (step == Statement::StepResult::Row) {
        if (select.ColumnIsInteger(0) && FitsInt32(select.ColumnInt64(0))) {
            result = static_cast<std::int32_t>(select.ColumnInt64(0));
        } else {
            damaged = true;
        }
    }
    select.Reset();
    if (damaged) {
        Log::Warning("setting \"" + std::string(key) + "\" in " + database.Path().string() +
                     " is not a 32-bit integer; using the default " + std::to_string(defaultValue));
    }
    return result;
}

void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    upsert.BindTextView(1, key);
    upsert.BindInt64(2, value);
    if (!upsert.Execute()) ReportFailure("save", key, upsert);
}

std::int32_t SqliteSettingsStore::AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) {
    const std::int32_t expected = SaturatedSum(GetInt(key, defaultValue), delta);
    constexpr std::int64_t kReach = std::int64_t{1} << 32;
    add.BindTextView(1, key);
    add.BindInt64(2, defaultValue);
    add.BindInt64(3, delta > kReach ? kReach : (delta < -kReach ? -kReach : delta));
    Statement::StepResult step = add.Step();
    std::int32_t result = expected;
    if (step == Statement::StepResult::Row) {
        result = SaturatedInt32(add.ColumnInt64(0));
        add.Reset();
    } else {
        add.Reset();
        ReportFailure("save", key, add);
    }
    return result;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const {
    select.BindTextView(1, key);
    Statement::StepResult step = select.Step();
    if (step == Statement::StepResult::Error) ReportFailure("read", key, select);
    select.Reset();
    return step == Statement::StepResult::Row;
}

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    remove.BindTextView(1, key);
    if (!remove.Execute()) ReportFailure("delete", key, remove);
}

void SqliteSettingsStore::ReportFailure(std::string_view action, std::string_view key,
                                        const Statement& statement) const {
    Log::Error("cannot " + std::string(action) + " setting \"" + std::string(key) + "\" in " +
               database.Path().string() + ": " + statement.ErrorMessage());
}

}  // namespace Platform
