#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace Platform {

class Database;

/// One prepared SQL statement of a Database. Outside values always enter through the Bind
/// calls, never through the SQL text. Parameter and column indices follow SQLite: parameters
/// count from 1, columns from 0. A statement belongs to one thread at a time and must not
/// outlive its Database.
class Statement {
public:
    enum class StepResult { Row, Done, Error };

    /// An invalid statement; Database::Prepare makes real ones.
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// False when preparing failed; ErrorMessage says why.
    bool IsValid() const { return handle != nullptr; }

    /// Binds a 64-bit integer to parameter `index` (from 1). False if the index does not exist.
    bool BindInt64(int index, std::int64_t value);
    /// Binds a double to parameter `index`.
    bool BindDouble(int index, double value);
    /// Binds a copy of `text` to parameter `index`.
    bool BindText(int index, std::string_view text);
    /// Binds `text` without copying it: the characters must stay alive until the next Reset.
    /// This is what keeps a lookup in steady play free of allocations.
    bool BindTextView(int index, std::string_view text);
    /// Binds SQL NULL to parameter `index`.
    bool BindNull(int index);

    /// Runs the statement up to its next row. After Done or Error call Reset before reusing it.
    StepResult Step();
    /// Steps to the end and resets; for statements that return no rows. True on success.
    bool Execute();
    /// Rewinds the statement and clears its bindings, ending any read it holds open.
    void Reset();

    /// True if column `column` of the current row holds an integer (not text, real, blob or NULL).
    bool ColumnIsInteger(int column) const;
    /// True if column `column` of the current row is NULL.
    bool ColumnIsNull(int column) const;
    /// True if column `column` of the current row holds a floating-point number.
    bool ColumnIsReal(int column) const;
    /// True if column `column` of the current row holds text.
    bool ColumnIsText(int column) const;
    /// The size in bytes of column `column` of the current row as text or blob.
    std::size_t ColumnBytes(int column) const;
    /// Column `column` of the current row as a 64-bit integer (SQLite's conversion rules).
    std::int64_t ColumnInt64(int column) const;
    /// Column `column` of the current row as a double.
    double ColumnDouble(int column) const;
    /// Column `column` of the current row as text; valid until the next Step or Reset.
    std::string_view ColumnText(int column) const;

    /// Why the last prepare, bind or step failed, e.g. "database is locked"; empty otherwise.
    const std::string& ErrorMessage() const { return error; }
    /// SQLite's extended result code of the last failed step (e.g. SQLITE_FULL); 0 before any.
    int ErrorCode() const { return errorCode; }

private:
    friend class Database;
    Statement(sqlite3_stmt* handle, std::string error);
    bool CheckBind(int resultCode);
    void Finalize();

    sqlite3_stmt* handle = nullptr;
    std::string error;
    int errorCode = 0;
};

}  // namespace Platform
