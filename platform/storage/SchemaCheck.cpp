#include "platform/storage/SchemaCheck.h"

#include "platform/storage/FileRescue.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace Platform::SchemaCheck {

namespace fs = std::filesystem;

namespace {

class RawStatement {
public:
    RawStatement() = default;
    ~RawStatement() { sqlite3_finalize(handle); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    sqlite3_stmt** Out() { return &handle; }
    sqlite3_stmt* Get() const { return handle; }

private:
    sqlite3_stmt* handle = nullptr;
};

bool IsDamageCode(int resultCode) {
    int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Prepares exactly one statement of our own constant SQL; more than one is a programming error.
int PrepareOne(sqlite3* db, std::string_view sql, RawStatement& statement, std::string& error) {
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), statement.Out(), &tail);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    if (statement.Get() == nullptr) {
        error = "the SQL holds no statement";
        return SQLITE_MISUSE;
    }
    if (!OnlySpace(std::string_view(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail)))) {
        error = "the SQL holds more than one statement";
        return SQLITE_MISUSE;
    }
    return SQLITE_OK;
}

// Runs a statement to its end; returns the first column of the first row, if any.
int RunOne(sqlite3* db, std::string_view sql, std::string& error, std::string* firstValue = nullptr) {
    RawStatement statement;
    int rc = PrepareOne(db, sql, statement, error);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        if (first && firstValue != nullptr) {
            const unsigned char* text = sqlite3_column_text(statement.Get(), 0);
            *firstValue = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    return SQLITE_OK;
}

// SQLite's rules for the storage class a declared column type prefers.
std::string Affinity(const std::string& declared) {
    const std::string type = Upper(declared);
    if (type.find("INT") != std::string::npos) return "INTEGER";
    if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
        type.find("TEXT") != std::string::npos) {
        return "TEXT";
    }
    if (type.empty() || type.find("BLOB") != std::string::npos) return "BLOB";
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos) {
        return "REAL";
    }
    return "NUMERIC";
}

// Integer and numeric columns keep the game's 32-bit values alike.
bool SameStorage(const std::string& found, const std::string& expected) {
    std::string a = Affinity(found);
    std::string b = Affinity(expected);
    if (a == "NUMERIC") a = "INTEGER";
    if (b == "NUMERIC") b = "INTEGER";
    return a == b;
}

int PrimaryKeyColumns(const Shape& shape) {
    int count = 0;
    for (const Column& column : shape) count += column.primaryKeyPosition > 0 ? 1 : 0;
    return count;
}

// Only a lone INTEGER PRIMARY KEY column is the row id, which AUTOINCREMENT and id order need.
bool IsRowId(const Column& column, const Shape& shape) {
    return column.primaryKeyPosition > 0 && PrimaryKeyColumns(shape) == 1 && Upper(column.type) == "INTEGER";
}

// Why the owners' statements cannot work on a table of the `found` shape; empty when they can.
// Equivalent declarations pass: the same storage for every declared column, the same primary
// key, constraints the owners never trip, and extra columns that need no value.
std::string Unusable(const Shape& found, const Shape& expected, bool withoutRowId) {
    for (const Column& want : expected) {
        const Column* have = nullptr;
        for (const Column& column : found) {
            if (Upper(column.name) == Upper(want.name)) have = &column;
        }
        if (have == nullptr) return "there is no column " + want.name;
        if (!SameStorage(have->type, want.type)) {
            return "column " + want.name + " is " + (have->type.empty() ? "untyped" : have->type) + ", not " +
                   want.type;
        }
        if ((have->primaryKeyPosition > 0) != (want.primaryKeyPosition > 0)) {
            return "column " + want.name + (want.primaryKeyPosition > 0 ? " is not" : " is") + " in the primary key";
        }
        if (IsRowId(want, expected) && (!IsRowId(*have, found) || withoutRowId)) {
            return "column " + want.name + " is not the table's INTEGER PRIMARY KEY";
        }
    }
    if (PrimaryKeyColumns(found) != PrimaryKeyColumns(expected)) return "its primary key has other columns";
    for (const Column& column : found) {
        bool declared = false;
        for (const Column& want : expected) declared = declared || Upper(column.name) == Upper(want.name);
        if (!declared && column.notNull && !column.defaultValue && column.primaryKeyPosition == 0) {
            return "column " + column.name + " needs a value the game does not know";
        }
    }
    return {};
}

std::string Describe(const Shape& shape) {
    std::string text;
    for (const Column& column : shape) {
        if (!text.empty()) text += ", ";
        text += column.name;
        if (!column.type.empty()) text += " " + column.type;
        if (column.primaryKeyPosition > 0) text += " PRIMARY KEY";
        if (column.notNull) text += " NOT NULL";
        if (column.defaultValue) text += " DEFAULT " + *column.defaultValue;
    }
    return text;
}

// The table's type in the schema ("table", "view", ...), or empty when there is none by that name.
int TableKind(sqlite3* db, const std::string& table, std::string& kind, std::string& error) {
    RawStatement statement;
    int rc = PrepareOne(db, "SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", statement, error);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(statement.Get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    kind.clear();
    rc = sqlite3_step(statement.Get());
    if (rc == SQLITE_ROW) {
        kind = reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0));
        return SQLITE_OK;
    }
    if (rc == SQLITE_DONE) return SQLITE_OK;
    error = sqlite3_errmsg(db);
    return rc;
}

int ReadShape(sqlite3* db, const std::string& table, Shape& shape, std::string& error) {
    RawStatement statement;
    int rc =
        PrepareOne(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)", statement, error);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(statement.Get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    shape.clear();
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        Column column;
        auto text = [&](int i) {
            const unsigned char* value = sqlite3_column_text(statement.Get(), i);
            return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        column.name = text(0);
        column.type = text(1);
        column.notNull = sqlite3_column_int(statement.Get(), 2) != 0;
        if (sqlite3_column_type(statement.Get(), 3) != SQLITE_NULL) column.defaultValue = text(3);
        column.primaryKeyPosition = sqlite3_column_int(statement.Get(), 4);
        shape.push_back(std::move(column));
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return rc;
    }
    return SQLITE_OK;
}

int IsWithoutRowId(sqlite3* db, const std::string& table, bool& withoutRowId, std::string& error) {
    RawStatement statement;
    int rc = PrepareOne(db, "SELECT wr FROM pragma_table_list(?1)", statement, error);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(statement.Get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    withoutRowId = false;
    rc = sqlite3_step(statement.Get());
    if (rc == SQLITE_ROW) withoutRowId = sqlite3_column_int(statement.Get(), 0) != 0;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return SQLITE_OK;
    error = sqlite3_errmsg(db);
    return rc;
}

// The tables the file holds, leaving out SQLite's own.
int UserTables(sqlite3* db, std::vector<std::string>& tables, std::string& error) {
    RawStatement statement;
    int rc = PrepareOne(db,
                        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                        "ESCAPE '\\' ORDER BY name",
                        statement, error);
    if (rc != SQLITE_OK) return rc;
    tables.clear();
    while ((rc = sqlite3_step(statement.Get())) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.Get(), 0)));
    }
    if (rc == SQLITE_DONE) return SQLITE_OK;
    error = sqlite3_errmsg(db);
    return rc;
}

std::string Quoted(const std::string& identifier) {
    std::string quoted = "\"";
    for (char c : identifier) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

Attempt Fail(Verdict verdict, std::string reason) { return Attempt{verdict, std::move(reason), nullptr, {}}; }

// Classifies an SQLite failure met while checking or setting up the file. `db`, when given, tells
// what the operating system said, so a full disk or a permission problem is named as such instead
// of SQLite's "disk I/O error".
Attempt FromError(int rc, const fs::path& path, const std::string& message, sqlite3* db = nullptr) {
    if (IsDamageCode(rc)) return Fail(Verdict::Damaged, message);
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return Fail(Verdict::Failed,
                    "settings database " + path.string() + " is in use by another program (" + message + ")");
    }
    const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    if (IsFullDisk(rc, system)) {
        return Fail(Verdict::Failed, "cannot use settings database " + path.string() +
                                         ": the disk is full (free some space, or use another --data-dir)");
    }
    if (system == EACCES || system == EPERM || primary == SQLITE_PERM) {
        return Fail(Verdict::Failed, "cannot use settings database " + path.string() + ": permission denied");
    }
    return Fail(Verdict::Failed, "cannot use settings database " + path.string() + " (" + message + ")");
}

// Renames an expendable table the owners cannot use to `NAME_unusable_YYYYMMDD_HHMMSS[_N]`, makes
// a fresh one, and lets the fresh one go on from the old row ids, so an id a collector has seen
// never comes back as another event.
Attempt SetTableAside(sqlite3* db, const fs::path& path, const Declared& table, const std::string& why,
                      std::vector<std::string>& notes) {
    std::string stamp = FileRescue::Timestamp();
    for (char& c : stamp) c = c == '-' ? '_' : c;
    const std::string base = table.schema->name + "_unusable_" + stamp;
    std::string aside = base;
    std::string error;
    for (int counter = 1;; ++counter) {
        std::string kind;
        int rc = TableKind(db, aside, kind, error);
        if (rc != SQLITE_OK) return FromError(rc, path, error, db);
        if (kind.empty()) break;
        aside = base + "_" + std::to_string(counter);
    }
    int rc = RunOne(db, "ALTER TABLE " + Quoted(table.schema->name) + " RENAME TO " + Quoted(aside), error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db);
    rc = RunOne(db, table.schema->createStatement, error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db);
    std::string kind;
    rc = TableKind(db, "sqlite_sequence", kind, error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db);
    if (kind == "table") {
        std::string last = "0";
        // A table without row ids has no max(rowid); it then gives no ids to go on from.
        std::string ignored;
        RunOne(db, "SELECT max(rowid) FROM " + Quoted(aside), ignored, &last);
        std::string counted = "0";
        RunOne(db, "SELECT seq FROM sqlite_sequence WHERE name = '" + aside + "' UNION ALL SELECT 0 ORDER BY 1 DESC",
               ignored, &counted);
        const long long next = std::max(std::atoll(last.c_str()), std::atoll(counted.c_str()));
        if (next > 0) {
            rc = RunOne(db,
                        "INSERT INTO sqlite_sequence(name, seq) VALUES('" + table.schema->name + "', " +
                            std::to_string(next) + ")",
                        error);
            if (rc != SQLITE_OK) return FromError(rc, path, error, db);
        }
    }
    notes.push_back("table " + table.schema->name + " in " + path.string() + " cannot be used (" + why +
                    "); renamed it to " + aside + " and started an empty one");
    return Attempt{};
}

// Compares every declared table with the file. With `create` false nothing is written (a damaged
// file must keep its bytes) and `missing` says whether a second pass, with `create`, is needed:
// a table to make, or an expendable one to set aside.
Attempt CheckTables(sqlite3* db, const fs::path& path, const std::vector<Declared>& declared, bool create,
                    bool& missing, std::vector<std::string>& notes) {
    std::string error;
    missing = false;
    for (const Declared& table : declared) {
        std::string kind;
        int rc = TableKind(db, table.schema->name, kind, error);
        if (rc != SQLITE_OK) return FromError(rc, path, error, db);
        if (kind.empty()) {
            missing = true;
            if (!create) continue;
            rc = RunOne(db, table.schema->createStatement, error);
            if (rc != SQLITE_OK) return FromError(rc, path, error, db);
            continue;
        }
        if (kind != "table") return Fail(Verdict::Damaged, table.schema->name + " is a " + kind + ", not a table");
        Shape found;
        rc = ReadShape(db, table.schema->name, found, error);
        if (rc != SQLITE_OK) return FromError(rc, path, error, db);
        bool withoutRowId = false;
        rc = IsWithoutRowId(db, table.schema->name, withoutRowId, error);
        if (rc != SQLITE_OK) return FromError(rc, path, error, db);
        const std::string why = Unusable(found, table.shape, withoutRowId);
        if (why.empty()) continue;
        if (!table.schema->expendable) {
            return Fail(Verdict::Damaged, "table " + table.schema->name + " cannot be used: " + why + " (it has " +
                                              Describe(found) + ", the game needs " + Describe(table.shape) + ")");
        }
        missing = true;
        if (!create) continue;
        Attempt aside = SetTableAside(db, path, table, why, notes);
        if (aside.verdict != Verdict::Ok) return aside;
    }
    return Attempt{};
}

// A file that holds tables, yet none of the vital declared ones, belongs to another program.
Attempt CheckOwner(sqlite3* db, const fs::path& path, const std::vector<Declared>& declared) {
    std::vector<std::string> vital;
    for (const Declared& table : declared) {
        if (!table.schema->expendable) vital.push_back(Upper(table.schema->name));
    }
    std::string error;
    std::vector<std::string> tables;
    int rc = UserTables(db, tables, error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db);
    if (vital.empty() || tables.empty()) return Attempt{};
    std::string listed;
    for (const std::string& table : tables) {
        for (const std::string& name : vital) {
            if (Upper(table) == name) return Attempt{};
        }
        if (!listed.empty()) listed += ", ";
        listed += table;
    }
    std::string wanted;
    for (const Declared& table : declared) {
        if (!table.schema->expendable) wanted += (wanted.empty() ? "" : ", ") + table.schema->name;
    }
    return Fail(Verdict::Foreign, "its tables are " + listed + ", none of them " + wanted);
}

// Creates the missing tables in one transaction, checking again inside it in case another
// instance of the game created them meanwhile.
Attempt CreateTables(sqlite3* db, const fs::path& path, const std::vector<Declared>& declared) {
    std::string error;
    int rc = RunOne(db, "BEGIN IMMEDIATE", error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db);
    bool missing = false;
    std::vector<std::string> notes;
    Attempt attempt = CheckTables(db, path, declared, true, missing, notes);
    if (attempt.verdict == Verdict::Ok) {
        rc = RunOne(db, "COMMIT", error);
        if (rc != SQLITE_OK) attempt = FromError(rc, path, error, db);
    }
    if (attempt.verdict != Verdict::Ok) {
        std::string ignored;
        RunOne(db, "ROLLBACK", ignored);
        return attempt;
    }
    attempt.notes = std::move(notes);
    return attempt;
}

// Examines an existing file without changing it: read-only, and neither checkpointing nor
// deleting its write-ahead log on close, so a file found damaged is moved aside byte for byte.
Attempt Examine(const fs::path& path, const Database::Options& options, const std::vector<Declared>& declared) {
    Connection db;
    int rc = sqlite3_open_v2(path.c_str(), db.Out(), SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : sqlite3_errstr(rc);
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(path, ec))) return Fail(Verdict::Damaged, "not a regular file");
        return FromError(rc, path, message, db.Get());
    }
    sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int keepLog = 1;
    sqlite3_file_control(db.Get(), "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
    sqlite3_busy_timeout(db.Get(), static_cast<int>(options.busyTimeout.count()));

    std::string error;
    std::string verdict;
    rc = RunOne(db.Get(), "PRAGMA quick_check", error, &verdict);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db.Get());
    if (verdict != "ok") return Fail(Verdict::Damaged, "integrity check failed: " + verdict);
    Attempt owner = CheckOwner(db.Get(), path, declared);
    if (owner.verdict != Verdict::Ok) return owner;
    bool missing = false;
    std::vector<std::string> notes;
    return CheckTables(db.Get(), path, declared, false, missing, notes);
}

}  // namespace

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A write that failed for want of space: SQLite says so itself for the file and its journal, and
// gives an I/O error with the system's ENOSPC for its shared memory and log.
bool IsFullDisk(int resultCode, int systemErrno) {
    return (resultCode & 0xff) == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT;
}

bool OnlySpace(std::string_view text) {
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) return false;
    }
    return true;
}

// The shape a declared table must have, learned by running its statement on a scratch database.
bool ExpectedShape(const TableSchema& schema, Shape& shape, std::string& error) {
    Connection scratch;
    if (sqlite3_open_v2(":memory:", scratch.Out(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = "cannot open a scratch database to read the shape of table " + schema.name;
        return false;
    }
    std::string why;
    if (RunOne(scratch.Get(), schema.createStatement, why) != SQLITE_OK) {
        error = "table " + schema.name + " is declared with a statement that does not run (" + why + ")";
        return false;
    }
    std::string kind;
    if (TableKind(scratch.Get(), schema.name, kind, why) != SQLITE_OK || kind != "table") {
        error = "table " + schema.name + " is declared with a statement that does not create it";
        return false;
    }
    if (ReadShape(scratch.Get(), schema.name, shape, why) != SQLITE_OK) {
        error = "cannot read the declared shape of table " + schema.name + " (" + why + ")";
        return false;
    }
    return true;
}

Attempt TryOpen(const fs::path& path, const Database::Options& options, const std::vector<Declared>& declared) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        // A run killed before the file switched to the write-ahead log leaves a hot rollback
        // journal that a read-only connection cannot undo. Let SQLite roll it back first; the
        // damage checks below then see the file as it was before the interrupted write.
        if (fs::exists(FileRescue::WithSuffix(path, "-journal"), ec)) {
            Connection recover;
            if (sqlite3_open_v2(path.c_str(), recover.Out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) ==
                SQLITE_OK) {
                sqlite3_busy_timeout(recover.Get(), static_cast<int>(options.busyTimeout.count()));
                std::string ignored;
                RunOne(recover.Get(), "PRAGMA schema_version", ignored, nullptr);
            }
        }
        Attempt examined = Examine(path, options, declared);
        if (examined.verdict != Verdict::Ok) return examined;
    }

    Connection db;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), db.Out(), flags, nullptr);
    if (rc != SQLITE_OK) {
        return FromError(rc, path, db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : sqlite3_errstr(rc), db.Get());
    }
    // SQLite quietly opens a file it may not write read-only; every save would then fail.
    if (sqlite3_db_readonly(db.Get(), "main") == 1) {
        return Fail(Verdict::Failed, "settings database " + path.string() +
                                         " is read-only, so no progress could be saved (make it writable, or "
                                         "use another --data-dir)");
    }
    sqlite3_busy_timeout(db.Get(), static_cast<int>(options.busyTimeout.count()));

    std::string error;
    std::string mode;
    const char* wanted = options.writeAheadLog ? "wal" : "delete";
    rc = RunOne(db.Get(), std::string("PRAGMA journal_mode = ") + wanted, error, &mode);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db.Get());
    if (mode != wanted) {
        return Fail(Verdict::Failed,
                    "cannot keep a " + std::string(options.writeAheadLog ? "write-ahead log" : "rollback journal") +
                        " for settings database " + path.string() + " (journal mode stays " + mode + ")");
    }
    // Each write is one committed statement. With the write-ahead log, NORMAL syncs only when the
    // log is checkpointed, not on every commit: a commit is in the operating system's hands once
    // it returns, so it survives the process being killed at any moment, and the file never
    // corrupts. Only an OS crash or power cut can lose the last few commits. FULL would sync each
    // coin pick-up to the disk, and that wait was most of a race's wall time.
    rc = RunOne(db.Get(), "PRAGMA synchronous = NORMAL", error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db.Get());
    // The log is copied back into the file after any commit that leaves it holding a few pages
    // (and on a disk with little room after every commit that grows the file, see CommitWrite), so
    // it never grows towards
    // the size of the disk. Past the size limit it is cut back whenever it starts again; up to it
    // the room it keeps on the disk is what the next commits write into, even once the disk has
    // filled up. A checkpoint after every commit syncs the disk at each coin: measured 0.47 ms
    // a write instead of 0.01 ms.
    rc = RunOne(db.Get(), "PRAGMA wal_autocheckpoint = " + std::to_string(Database::CheckpointPages), error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db.Get());
    rc = RunOne(db.Get(), "PRAGMA journal_size_limit = " + std::to_string(Database::LogSizeLimit), error);
    if (rc != SQLITE_OK) return FromError(rc, path, error, db.Get());

    Attempt tables = CreateTables(db.Get(), path, declared);
    if (tables.verdict != Verdict::Ok) return tables;
    tables.connection = db.Release();
    return tables;
}

}  // namespace Platform::SchemaCheck
