#include "platform/storage/Database.h"

#include "platform/engine/Log.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace fs = std::filesystem;

namespace {

struct Column {
    std::string name;
    std::string type;
    bool notNull = false;
    std::optional<std::string> defaultValue;
    int primaryKeyPosition = 0;
};

using Shape = std::vector<Column>;

// Damaged and foreign files are moved aside and replaced; failures stop the game with a message,
// because moving aside a file that is merely locked or read-only would lose the player's data.
enum class Verdict { Ok, Damaged, Foreign, Failed };

struct Attempt {
    Verdict verdict = Verdict::Ok;
    std::string reason;
    sqlite3* connection = nullptr;
    // Lines to log once the file is open, e.g. a table renamed aside.
    std::vector<std::string> notes;
};

class Connection {
public:
    Connection() = default;
    ~Connection() { sqlite3_close_v2(handle); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3** Out() { return &handle; }
    sqlite3* Get() const { return handle; }
    sqlite3* Release() { return std::exchange(handle, nullptr); }

private:
    sqlite3* handle = nullptr;
};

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

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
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

struct Declared {
    const TableSchema* schema;
    Shape shape;
};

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

std::string Timestamp();
fs::path WithSuffix(const fs::path& path, std::string_view suffix);

// Renames an expendable table the owners cannot use to `NAME_unusable_YYYYMMDD_HHMMSS[_N]`, makes
// a fresh one, and lets the fresh one go on from the old row ids, so an id a collector has seen
// never comes back as another event.
Attempt SetTableAside(sqlite3* db, const fs::path& path, const Declared& table, const std::string& why,
                      std::vector<std::string>& notes) {
    std::string stamp = Timestamp();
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

Attempt TryOpen(const fs::path& path, const Database::Options& options, const std::vector<Declared>& declared) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) {
        // A run killed before the file switched to the write-ahead log leaves a hot rollback
        // journal that a read-only connection cannot undo. Let SQLite roll it back first; the
        // damage checks below then see the file as it was before the interrupted write.
        if (fs::exists(WithSuffix(path, "-journal"), ec)) {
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

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Taken(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

constexpr std::string_view Companions[] = {"-wal", "-shm", "-journal"};

// `velomire.db.TAG-YYYYMMDD-HHMMSS[-N]` beside the file, taken by nothing yet (nor its companions).
fs::path FreeName(const fs::path& path, std::string_view tag) {
    std::string base = path.string() + "." + std::string(tag) + "-" + Timestamp();
    for (int counter = 0;; ++counter) {
        fs::path target = counter == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
        bool free = !Taken(target);
        for (std::string_view suffix : Companions) free = free && !Taken(WithSuffix(target, suffix));
        if (free) return target;
    }
}

// Moves the file and its companions to a free timestamped name; never deletes anything.
bool MoveAside(const fs::path& path, std::string_view tag, fs::path& target, std::string& error) {
    target = FreeName(path, tag);
    std::error_code ec;
    if (Taken(path)) {
        fs::rename(path, target, ec);
        if (ec) {
            error = "cannot move " + path.string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
    }
    // A stale log left beside the fresh file would be replayed into it, so failing here stops too.
    for (std::string_view suffix : Companions) {
        fs::path companion = WithSuffix(path, suffix);
        if (!Taken(companion)) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "cannot move " + companion.string() + " to " + WithSuffix(target, suffix).string() + ": " +
                    ec.message();
            return false;
        }
    }
    return true;
}

// Opens `file` in the data folder for locking, refusing whatever could lead outside the folder or
// to someone else's file: a symbolic link (never followed), a second name of another file (a hard
// link), anything not a regular file. Gives the descriptor, or -1 with `error`.
int OpenLockable(const fs::path& folder, const fs::path& file, bool create, std::string& error) {
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(file.c_str(), O_RDWR | kFlags | (create ? O_CREAT : 0), 0644);
    int why = errno;
    // A lock file the player made read-only still locks.
    if (fd < 0 && (why == EACCES || why == EPERM)) {
        fd = ::open(file.c_str(), O_RDONLY | kFlags);
        if (fd < 0 && errno != ENOENT) why = errno;
    }
    if (fd < 0) {
        if (why == ELOOP) {
            error = "data folder " + folder.string() + " cannot be used: " + file.string() +
                    " is a symbolic link, which the game does not follow out of its folder (remove it)";
        } else if (why == EACCES || why == EPERM) {
            error = "data folder " + folder.string() + " cannot be used: permission denied (cannot create " +
                    file.string() + ")";
        } else if (why == EISDIR) {
            error = "data folder " + folder.string() + " cannot be used: " + file.string() +
                    " is not a regular file (remove it)";
        } else if (why == ENOSPC || why == EDQUOT) {
            error = "data folder " + folder.string() + " cannot be used: the disk is full (cannot create " +
                    file.string() + ")";
        } else {
            error = "data folder " + folder.string() + " cannot be used (" + file.string() + ": " + std::strerror(why) +
                    ")";
        }
        return -1;
    }
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = std::string("cannot be examined: ") + std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (info.st_nlink > 1) {
        problem = "is hard-linked to another name (" + std::to_string(info.st_nlink) +
                  " names), so it may be another folder's or program's file";
    }
    if (!problem.empty()) {
        ::close(fd);
        error = "data folder " + folder.string() + " cannot be used: " + file.string() + " " + problem + " (remove it)";
        return -1;
    }
    // Only the open itself needed not to block (a FIFO); reads and writes may.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Takes the folder's lock file for this process; the kernel lets go of it when the process ends in
// any way, so a killed game never leaves the folder held. Gives the open descriptor, or -1.
int HoldFolder(const fs::path& folder, std::string& error) {
    const fs::path file = folder / Database::LockFileName;
    int fd = OpenLockable(folder, file, true, error);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        char holder[32] = {};
        const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid;
        // The pid is shown only when it is one, so the file's bytes never reach the terminal.
        for (ssize_t i = 0; i < got && std::isdigit(static_cast<unsigned char>(holder[i])) != 0; ++i) pid += holder[i];
        ::close(fd);
        if (why != EWOULDBLOCK) {
            error =
                "cannot lock data folder " + folder.string() + " (" + file.string() + ": " + std::strerror(why) + ")";
        } else {
            error = "another game is already running on data folder " + folder.string() +
                    (pid.empty() ? std::string() : " (process " + pid + ")") +
                    "; close it first, or give this one its own --data-dir";
        }
        return -1;
    }
    // The process id is only a courtesy for the message above; the lock is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) static_cast<void>(::pwrite(fd, pid.data(), pid.size(), 0));
    return fd;
}

// Locks the database file itself for this process: another game that reaches the same file through
// another folder (a hard link, a bind mount) holds another lock file, but not another file. A file
// not there yet is locked once it is made. Gives the descriptor, -1 when there is no file, or -2
// with `error`. The descriptor stays open until the database is closed: SQLite's own locks on the
// file would go with any descriptor of it closed before.
int HoldFile(const fs::path& folder, const fs::path& path, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // What is no regular file is the damage checks' business: it is moved aside.
    if (!fs::is_regular_file(status)) return -1;
    int fd = OpenLockable(folder, path, false, error);
    if (fd < 0) {
        // A hard-linked file is what the lock is for: one name of it may be used, so only a
        // second holder is refused.
        error.clear();
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
        error = "settings database " + path.string() +
                " is already open in another game, reached through another folder (a hard link or a second "
                "mount of the same file); close it first, or give this one a database of its own";
    } else {
        error = "cannot lock settings database " + path.string() + ": " + std::strerror(why);
    }
    return -2;
}

// `velomire.db.TAG-YYYYMMDD-HHMMSS[-N]`: the time and the counter, for sorting; false for names
// this game did not make, which are never removed.
bool CopyStamp(const std::string& name, const std::string& prefix, std::pair<std::string, long long>& stamp) {
    if (name.size() < prefix.size() + 15 || name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = name.substr(prefix.size());
    for (std::size_t i = 0; i < 15; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(rest[i])) != 0;
        if (i == 8 ? rest[i] != '-' : !digit) return false;
    }
    stamp = {rest.substr(0, 15), 0};
    if (rest.size() == 15) return true;
    if (rest[15] != '-' || rest.size() == 16 || rest.size() > 26) return false;
    for (std::size_t i = 16; i < rest.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(rest[i])) == 0) return false;
    }
    stamp.second = std::atoll(rest.c_str() + 16);
    return true;
}

// Keeps the newest Database::CopiesKept copies of kind `tag` beside `path` and removes the rest
// (with their logs), in one line. `made`, the copy just made, always stays, even when a clock set
// back makes older copies look newer.
void PruneCopies(const fs::path& path, std::string_view tag, const fs::path& made = {}) {
    const std::string prefix = path.filename().string() + "." + std::string(tag) + "-";
    std::vector<std::pair<std::pair<std::string, long long>, std::string>> copies;
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::pair<std::string, long long> stamp;
        if (name == made.filename().string()) {
            // Sorted before every other.
            stamp = {"~", 0};
            copies.emplace_back(stamp, name);
        } else if (CopyStamp(name, prefix, stamp)) {
            copies.emplace_back(stamp, name);
        }
    }
    if (static_cast<int>(copies.size()) <= Database::CopiesKept) return;
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string removed;
    int count = 0;
    std::string failed;
    for (std::size_t i = Database::CopiesKept; i < copies.size(); ++i) {
        const fs::path copy = path.parent_path() / copies[i].second;
        fs::remove(copy, ec);
        if (ec) {
            failed = copy.string() + ": " + ec.message();
            continue;
        }
        for (std::string_view suffix : Companions) fs::remove(WithSuffix(copy, suffix), ec);
        removed += (removed.empty() ? "" : ", ") + copies[i].second;
        ++count;
    }
    if (count > 0) {
        Log::Info("removed " + std::to_string(count) + " older " + std::string(tag) + " cop" +
                  (count == 1 ? "y" : "ies") + " of " + path.string() + " to keep the newest " +
                  std::to_string(Database::CopiesKept) + ": " + removed);
    }
    if (!failed.empty()) Log::Warning("cannot remove an older copy " + failed);
}

}  // namespace

Database::Database(sqlite3* connection, fs::path path, std::vector<std::string> tables, int folderLock, int fileLock,
                   const Options& options)
    : connection(connection),
      folderLock(folderLock),
      fileLock(fileLock),
      writeAheadLog(options.writeAheadLog),
      path(std::move(path)),
      declaredTables(std::move(tables)),
      writeWait(options.writeWait),
      retryAfterFailure(options.retryAfterFailure),
      busyWarning(options.busyWarning) {
    sqlite3_busy_timeout(connection, static_cast<int>(writeWait.count()));
    begin = Prepare("BEGIN IMMEDIATE", true);
    commit = Prepare("COMMIT", true);
    rollback = Prepare("ROLLBACK", true);
}

Database::~Database() {
    // The whole log goes back into the file and the log is cut to nothing, so what is left on the
    // disk is one file of the player's progress.
    if (writeAheadLog) sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    begin = {};
    commit = {};
    rollback = {};
    sqlite3_close_v2(connection);
    if (fileLock >= 0) ::close(fileLock);
    if (folderLock >= 0) ::close(folderLock);
}

Database::OpenResult Database::Open(const fs::path& folder, const Options& options) {
    OpenResult result;
    if (folder.empty()) {
        result.error = "no data folder given for the settings database";
        return result;
    }

    std::vector<Declared> declared;
    std::vector<std::string> names;
    for (const TableSchema& schema : options.tables) {
        Declared table{&schema, {}};
        if (!ExpectedShape(schema, table.shape, result.error)) return result;
        declared.push_back(std::move(table));
        names.push_back(schema.name);
    }

    std::error_code ec;
    fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        result.error = "data folder " + folder.string() + " is a file, not a folder";
        return result;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        const bool denied = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
        const bool full = ec == std::errc::no_space_on_device;
        result.error = "cannot create data folder " + folder.string() + ": " +
                       (denied ? std::string("permission denied")
                        : full ? "the disk is full"
                               : ec.message());
        return result;
    }

    int lock = -1;
    if (options.exclusive) {
        lock = HoldFolder(folder, result.error);
        if (lock < 0) return result;
    }
    // Every early return below lets go of the folder and the file again.
    int fileLock = -1;
    struct FolderHold {
        int& fd;
        ~FolderHold() {
            if (fd >= 0) ::close(fd);
        }
    } hold{lock}, holdFile{fileLock};

    fs::path path = folder / FileName;
    if (options.exclusive) {
        fileLock = HoldFile(folder, path, result.error);
        if (fileLock == -2) return result;
    }
    Attempt attempt = TryOpen(path, options, declared);
    if (attempt.verdict == Verdict::Damaged || attempt.verdict == Verdict::Foreign) {
        const bool foreign = attempt.verdict == Verdict::Foreign;
        const std::string what = "settings database " + path.string() +
                                 (foreign ? " belongs to another program (" : " is unreadable (") + attempt.reason +
                                 ")";
        fs::path target;
        std::string moveError;
        if (!MoveAside(path, foreign ? "foreign" : "corrupt", target, moveError)) {
            result.error = what + " and could not be moved aside: " + moveError;
            return result;
        }
        Log::Error(what + "; moved it to " + target.string() + " untouched and starting from defaults");
        result.movedAsideTo = target;
        PruneCopies(path, foreign ? "foreign" : "corrupt", target);
        attempt = TryOpen(path, options, declared);
        if (attempt.verdict == Verdict::Damaged || attempt.verdict == Verdict::Foreign) {
            result.error = "cannot create a fresh settings database " + path.string() + " (" + attempt.reason + ")";
            return result;
        }
    }
    if (attempt.verdict == Verdict::Failed) {
        result.error = std::move(attempt.reason);
        return result;
    }
    Connection opened;
    *opened.Out() = attempt.connection;
    if (options.exclusive) {
        // The file may be new, or a fresh one in place of a damaged one moved aside.
        struct stat held {};
        struct stat named {};
        const bool same = fileLock >= 0 && ::fstat(fileLock, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
                          held.st_dev == named.st_dev && held.st_ino == named.st_ino;
        if (!same) {
            if (fileLock >= 0) ::close(std::exchange(fileLock, -1));
            fileLock = HoldFile(folder, path, result.error);
            if (fileLock == -2) return result;
        }
    }
    for (std::string_view tag : {"kept", "corrupt", "foreign"}) PruneCopies(path, tag);
    for (const std::string& note : attempt.notes) Log::Warning(note);
    result.database.reset(new Database(opened.Release(), std::move(path), std::move(names), std::exchange(lock, -1),
                                       std::exchange(fileLock, -1), options));
    if (options.onCommit != nullptr) {
        result.database->onCommit = options.onCommit;
        // SQLite calls the hook as a commit begins; returning 0 lets it go ahead.
        sqlite3_commit_hook(
            attempt.connection,
            [](void* database) {
                static_cast<Database*>(database)->onCommit();
                return 0;
            },
            result.database.get());
    }
    return result;
}

Database::WriteStart Database::Begin() {
    if (begin.Step() == Statement::StepResult::Done) {
        begin.Reset();
        if (busyWarned) {
            busyWarned = false;
            Log::Info("settings database " + path.string() + " is free again; the changes that waited are saved");
        }
        busySince = {};
        return WriteStart::Started;
    }
    const int code = sqlite3_errcode(connection) & 0xff;
    const std::string why = begin.ErrorMessage();
    begin.Reset();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        const Clock::time_point now = Clock::now();
        if (busySince == Clock::time_point{}) busySince = now;
        if (!busyWarned && now - busySince >= busyWarning) {
            busyWarned = true;
            Log::Warning("settings database " + path.string() +
                         " is locked by another program; changes wait in memory and are saved once it is free");
        }
        return WriteStart::Busy;
    }
    NoteFailure("a change", why, IsFullDisk(code, sqlite3_system_errno(connection)));
    return WriteStart::Failing;
}

Database::WriteStart Database::BeginWrite() {
    // A full disk is tried again every time: a checkpoint first lets the log start again from its
    // beginning, in the room it already has, and the first byte freed is used at once.
    if (diskFull) Checkpoint();
    if (failing && !diskFull && Clock::now() - failedAt < retryAfterFailure) return WriteStart::Failing;
    if (busySince == Clock::time_point{}) return Begin();
    // Within a busy spell each try only looks: several writes in one frame must not each wait.
    sqlite3_busy_timeout(connection, 0);
    WriteStart start = Begin();
    sqlite3_busy_timeout(connection, static_cast<int>(writeWait.count()));
    return start;
}

Database::WriteStart Database::BeginWriteWaiting(std::chrono::milliseconds wait) {
    if (diskFull) Checkpoint();
    sqlite3_busy_timeout(connection, static_cast<int>(wait.count()));
    WriteStart start = Begin();
    sqlite3_busy_timeout(connection, static_cast<int>(writeWait.count()));
    return start;
}

bool Database::CommitWrite(bool growsFile) {
    if (commit.Execute()) {
        // On a disk with little room, pages new to the file go into it now, while there is
        // room: a log whose checkpoint needs the file to grow cannot start again once the disk is
        // full. Elsewhere the sync this costs (about 1 ms a report here) is not worth it.
        if (growsFile && FreeBytes() < TightDisk) Checkpoint();
        return true;
    }
    RollbackWrite();
    NoteWriteFailure("a change", commit);
    return false;
}

void Database::Checkpoint() {
    // Passive: it never waits for a reader, such as analytics delivery; what a reader still needs
    // is copied at the next commit.
    if (writeAheadLog) sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::uint64_t Database::FreeBytes() const {
    struct statvfs disk {};
    if (::statvfs(path.parent_path().c_str(), &disk) != 0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(disk.f_bavail) * static_cast<std::uint64_t>(disk.f_frsize);
}

void Database::RollbackWrite() {
    // A failed statement may already have ended the transaction; there is nothing more to undo then.
    if (sqlite3_get_autocommit(connection) == 0) rollback.Execute();
}

void Database::NoteWriteFailure(std::string_view what, std::string_view why) { NoteFailure(what, why, false); }

void Database::NoteWriteFailure(std::string_view what, const Statement& failed) {
    NoteFailure(what, failed.ErrorMessage(), IsFullDisk(failed.ErrorCode(), sqlite3_system_errno(connection)));
}

void Database::NoteFailure(std::string_view what, std::string_view why, bool full) {
    failedAt = Clock::now();
    const bool wasFull = diskFull;
    diskFull = full;
    if (failing && (wasFull || !full)) return;
    failing = true;
    if (full) {
        Log::Error("cannot save " + std::string(what) + " in " + path.string() +
                   ": the disk is full; progress waits in memory and is saved as soon as there is room (free some "
                   "space on the disk)");
        return;
    }
    Log::Error("cannot save " + std::string(what) + " in " + path.string() + " (" + std::string(why) +
               "); progress is not being saved, and the changes wait in memory until the file can be written");
}

void Database::NoteWriteSaved() {
    diskFull = false;
    if (!failing) return;
    failing = false;
    Log::Info("settings database " + path.string() + " can be written again; the changes that waited are saved");
}

fs::path Database::KeepCopy(std::string& error) {
    const fs::path target = FreeName(path, "kept");
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                             nullptr);
    // The copy is new and is removed whole if it fails, so it needs no journal of its own, which
    // would be one more file to leave behind on a full disk.
    if (rc == SQLITE_OK) rc = sqlite3_exec(copy, "PRAGMA journal_mode = OFF", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", connection, "main");
        if (backup == nullptr) {
            rc = sqlite3_errcode(copy);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
    }
    // The copy takes over the write-ahead-log mode with the pages; one plain file is easier to keep.
    if (rc == SQLITE_OK) rc = sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot copy " + path.string() + " to " + target.string() + ": " +
                (copy != nullptr ? sqlite3_errmsg(copy) : sqlite3_errstr(rc));
        sqlite3_close_v2(copy);
        std::error_code ec;
        fs::remove(target, ec);
        for (std::string_view suffix : Companions) fs::remove(WithSuffix(target, suffix), ec);
        return {};
    }
    sqlite3_close_v2(copy);
    PruneCopies(path, "kept", target);
    return target;
}

Database::FolderResult Database::DefaultDataFolder() {
    FolderResult result;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, so a stray setting cannot scatter saves across folders.
    if (dataHome != nullptr && *dataHome != '\0' && fs::path(dataHome).is_absolute()) {
        result.folder = fs::path(dataHome) / "velomire";
        return result;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        result.folder = fs::path(home) / ".local" / "share" / "velomire";
        return result;
    }
    result.error = "cannot choose a data folder: neither XDG_DATA_HOME nor HOME is set (use --data-dir)";
    return result;
}

Statement Database::Prepare(std::string_view sql, bool persistent) {
    sqlite3_stmt* handle = nullptr;
    const char* tail = nullptr;
    unsigned int flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    int rc = sqlite3_prepare_v3(connection, sql.data(), static_cast<int>(sql.size()), flags, &handle, &tail);
    std::string problem;
    if (rc != SQLITE_OK) {
        problem = sqlite3_errmsg(connection);
    } else if (handle == nullptr) {
        problem = "the SQL holds no statement";
    } else if (!OnlySpace(std::string_view(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail)))) {
        sqlite3_finalize(handle);
        handle = nullptr;
        problem = "the SQL holds more than one statement";
    }
    if (handle == nullptr) {
        return Statement(nullptr, "cannot prepare \"" + std::string(sql) + "\" on " + path.string() + ": " + problem);
    }
    return Statement(handle, {});
}

bool Database::DeclaresTable(std::string_view table) const {
    // SQLite matches table names without regard to case, and so does this.
    for (const std::string& name : declaredTables) {
        if (Upper(name) == Upper(std::string(table))) return true;
    }
    return false;
}

}  // namespace Platform
