/*
 * Owns one sqlite3_stmt and turns SQLite's result codes into return values, keeping the text of
 * the last failure. A use runs from the Bind calls through Step and the column reads to Reset,
 * which makes the statement ready for new values. Without a handle every call is still allowed:
 * binds return false, Step returns Error, and columns read as NULL, zero or empty.
 */
#include "platform/storage/Statement.h"

#include <sqlite3.h>
#include <utility>

namespace Platform {

Statement::Statement(sqlite3_stmt* handle, std::string error) : handle(handle), error(std::move(error)) {}

Statement::~Statement() { Finalize(); }

// The source is left without a handle, so its destructor finalizes nothing.
Statement::Statement(Statement&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), error(std::move(other.error)), errorCode(other.errorCode) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held until now is finalized first, or it would leak.
        Finalize();
        handle = std::exchange(other.handle, nullptr);
        error = std::move(other.error);
        errorCode = other.errorCode;
    }
    return *this;
}

void Statement::Finalize() {
    if (handle != nullptr) {
        sqlite3_finalize(handle);
        handle = nullptr;
    }
}

bool Statement::CheckBind(int resultCode) {
    if (resultCode == SQLITE_OK) return true;
    // The text comes from the code alone, and `errorCode` is left as it is, since it speaks only
    // of steps.
    error = sqlite3_errstr(resultCode);
    return false;
}

bool Statement::BindInt64(int index, std::int64_t value) {
    if (handle == nullptr) return false;
    return CheckBind(sqlite3_bind_int64(handle, index, value));
}

bool Statement::BindDouble(int index, double value) {
    if (handle == nullptr) return false;
    return CheckBind(sqlite3_bind_double(handle, index, value));
}

bool Statement::BindText(int index, std::string_view text) {
    if (handle == nullptr) return false;
    return CheckBind(sqlite3_bind_text64(handle, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Statement::BindTextView(int index, std::string_view text) {
    if (handle == nullptr) return false;
    return CheckBind(sqlite3_bind_text64(handle, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
}

bool Statement::BindNull(int index) {
    if (handle == nullptr) return false;
    return CheckBind(sqlite3_bind_null(handle, index));
}

Statement::StepResult Statement::Step() {
    if (handle == nullptr) return StepResult::Error;
    int rc = sqlite3_step(handle);
    if (rc == SQLITE_ROW) return StepResult::Row;
    if (rc == SQLITE_DONE) return StepResult::Done;
    // Read at once, because the message belongs to the connection and the next call on it may
    // replace it.
    error = sqlite3_errmsg(sqlite3_db_handle(handle));
    errorCode = sqlite3_extended_errcode(sqlite3_db_handle(handle));
    return StepResult::Error;
}

bool Statement::Execute() {
    StepResult result = Step();
    while (result == StepResult::Row) result = Step();
    // The result is already saved, and the bindings are cleared here, so each further Execute
    // needs its values bound again.
    Reset();
    return result == StepResult::Done;
}

void Statement::Reset() {
    if (handle == nullptr) return;
    // sqlite3_reset repeats the last step's error code; that error was already recorded.
    sqlite3_reset(handle);
    // sqlite3_reset keeps the bindings; clearing them also drops the pointers BindTextView handed
    // over.
    sqlite3_clear_bindings(handle);
}

bool Statement::ColumnIsInteger(int column) const {
    return handle != nullptr && sqlite3_column_type(handle, column) == SQLITE_INTEGER;
}

bool Statement::ColumnIsNull(int column) const {
    // A missing handle counts as NULL here, while the other type checks say false.
    return handle == nullptr || sqlite3_column_type(handle, column) == SQLITE_NULL;
}

bool Statement::ColumnIsReal(int column) const {
    return handle != nullptr && sqlite3_column_type(handle, column) == SQLITE_FLOAT;
}

bool Statement::ColumnIsText(int column) const {
    return handle != nullptr && sqlite3_column_type(handle, column) == SQLITE_TEXT;
}

std::size_t Statement::ColumnBytes(int column) const {
    return handle == nullptr ? 0 : static_cast<std::size_t>(sqlite3_column_bytes(handle, column));
}

std::int64_t Statement::ColumnInt64(int column) const {
    return handle == nullptr ? 0 : sqlite3_column_int64(handle, column);
}

double Statement::ColumnDouble(int column) const {
    return handle == nullptr ? 0.0 : sqlite3_column_double(handle, column);
}

std::string_view Statement::ColumnText(int column) const {
    if (handle == nullptr) return {};
    // The text is fetched before its size, since fetching may convert the value and the size must
    // be that of the converted text.
    const unsigned char* text = sqlite3_column_text(handle, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(handle, column))};
}

}  // namespace Platform
