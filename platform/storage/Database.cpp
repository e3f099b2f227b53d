#include "platform/storage/Database.h"

#include "platform/engine/Log.h"

#include <sys/file.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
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

// Damaged files are moved aside and replaced; failures stop the game with a message, because
// moving aside a file that is merely locked or in a read-only folder would lose the player's data.
enum class Verdict { Ok, Damaged, Failed };

struct Attempt {
    Verdict verdict = Verdict::Ok;
    std::string reason;
    sqlite3* connection = nullptr;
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

bool SameShape(const Shape& found, const Shape& expected) {
    if (found.size() != expected.size()) return false;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Column& a = found[i];
        const Column& b = expected[i];
        if (Upper(a.name) != Upper(b.name) || Upper(a.type) != Upper(b.type) || a.notNull != b.notNull ||
            a.defaultValue != b.defaultValue || a.primaryKeyPosition != b.primaryKeyPosition) {
            return false;
        }
    }
    return true;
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

Attempt Fail(Verdict verdict, std::string reason) { return Attempt{verdict, std::move(reason), nullptr}; }

// Classifies an SQLite failure met while checking or setting up the file.
Attempt FromError(int rc, const fs::path& path, const std::string& message) {
    if (IsDamageCode(rc)) return Fail(Verdict::Damaged, message);
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return Fail(Verdict::Failed,
                    "settings database " + path.string() + " is in use by another program (" + message + ")");
    }
    return Fail(Verdict::Failed, "cannot use settings database " + path.string() + " (" + message + ")");
}

// Compares every declared table with the file. With `create` false nothing is written (a damaged
// file must keep its bytes) and `missing` says whether a second pass, with `create`, is needed.
Attempt CheckTables(sqlite3* db, const fs::path& path, const std::vector<Declared>& declared, bool create,
                    bool& missing) {
    std::string error;
    missing = false;
    for (const Declared& table : declared) {
        std::string kind;
        int rc = TableKind(db, table.schema->name, kind, error);
        if (rc != SQLITE_OK) return FromError(rc, path, error);
        if (kind.empty()) {
            missing = true;
            if (!create) continue;
            rc = RunOne(db, table.schema->createStatement, error);
            if (rc != SQLITE_OK) return FromError(rc, path, error);
            continue;
        }
        if (kind != "table") return Fail(Verdict::Damaged, table.schema->name + " is a " + kind + ", not a table");
        Shape found;
        rc = ReadShape(db, table.schema->name, found, error);
        if (rc != SQLITE_OK) return FromError(rc, path, error);
        if (!SameShape(found, table.shape)) {
            return Fail(Verdict::Damaged, "table " + table.schema->name + " has the wrong shape: " + Describe(found) +
                                              " instead of " + Describe(table.shape));
        }
    }
    return Attempt{};
}

// Creates the missing tables in one transaction, checking again inside it in case another
// instance of the game created them meanwhile.
Attempt CreateTables(sqlite3* db, const fs::path& path, const std::vector<Declared>& declared) {
    std::string error;
    int rc = RunOne(db, "BEGIN IMMEDIATE", error);
    if (rc != SQLITE_OK) return FromError(rc, path, error);
    bool missing = false;
    Attempt attempt = CheckTables(db, path, declared, true, missing);
    if (attempt.verdict == Verdict::Ok) {
        rc = RunOne(db, "COMMIT", error);
        if (rc != SQLITE_OK) attempt = FromError(rc, path, error);
    }
    if (attempt.verdict != Verdict::Ok) {
        std::string ignored;
        RunOne(db, "ROLLBACK", ignored);
    }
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
        return FromError(rc, path, message);
    }
    sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int keepLog = 1;
    sqlite3_file_control(db.Get(), "main", SQLITE_FCNTL_PERSIST_WAL, &keepLog);
    sqlite3_busy_timeout(db.Get(), static_cast<int>(options.busyTimeout.count()));

    std::string error;
    std::string verdict;
    rc = RunOne(db.Get(), "PRAGMA quick_check", error, &verdict);
    if (rc != SQLITE_OK) return FromError(rc, path, error);
    if (verdict != "ok") return Fail(Verdict::Damaged, "integrity check failed: " + verdict);
    bool missing = false;
    return CheckTables(db.Get(), path, declared, false, missing);
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix);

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
        return FromError(rc, path, db.Get() != nullptr ? sqlite3_errmsg(db.Get()) : sqlite3_errstr(rc));
    }
    sqlite3_busy_timeout(db.Get(), static_cast<int>(options.busyTimeout.count()));

    std::string error;
    std::string mode;
    rc = RunOne(db.Get(), "PRAGMA journal_mode = WAL", error, &mode);
    if (rc != SQLITE_OK) return FromError(rc, path, error);
    if (mode != "wal") {
        return Fail(Verdict::Failed, "cannot keep a write-ahead log for settings database " + path.string() +
                                         " (journal mode stays " + mode + ")");
    }
    // Each write is one committed statement. With the write-ahead log, NORMAL syncs only when the
    // log is checkpointed, not on every commit: a commit is in the operating system's hands once
    // it returns, so it survives the process being killed at any moment, and the file never
    // corrupts. Only an OS crash or power cut can lose the last few commits. FULL would sync each
    // coin pick-up to the disk, and that wait was most of a race's wall time.
    rc = RunOne(db.Get(), "PRAGMA synchronous = NORMAL", error);
    if (rc != SQLITE_OK) return FromError(rc, path, error);

    Attempt tables = CreateTables(db.Get(), path, declared);
    if (tables.verdict != Verdict::Ok) return tables;
    return Attempt{Verdict::Ok, {}, db.Release()};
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

// Moves the damaged file and its companions to a free timestamped name; never deletes anything.
bool MoveAside(const fs::path& path, fs::path& target, std::string& error) {
    std::string base = path.string() + ".corrupt-" + Timestamp();
    for (int counter = 0;; ++counter) {
        target = counter == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(counter));
        bool free = !Taken(target);
        for (std::string_view suffix : Companions) free = free && !Taken(WithSuffix(target, suffix));
        if (free) break;
    }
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

// Takes the folder's lock file for this process; the kernel lets go of it when the process ends in
// any way, so a killed game never leaves the folder held. Gives the open descriptor, or -1.
int HoldFolder(const fs::path& folder, std::string& error) {
    const fs::path file = folder / Database::LockFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error =
            "data folder " + folder.string() + " cannot be used (" + file.string() + ": " + std::strerror(errno) + ")";
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        char holder[32] = {};
        const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
        std::string pid = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : std::string();
        while (!pid.empty() && std::isspace(static_cast<unsigned char>(pid.back())) != 0) pid.pop_back();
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

}  // namespace

Database::Database(sqlite3* connection, fs::path path, std::vector<std::string> tables, int folderLock)
    : connection(connection), folderLock(folderLock), path(std::move(path)), declaredTables(std::move(tables)) {}

Database::~Database() {
    sqlite3_close_v2(connection);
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
        result.error = "cannot create data folder " + folder.string() + ": " + ec.message();
        return result;
    }

    int lock = -1;
    if (options.exclusive) {
        lock = HoldFolder(folder, result.error);
        if (lock < 0) return result;
    }
    // Every early return below lets go of the folder again.
    struct FolderHold {
        int& fd;
        ~FolderHold() {
            if (fd >= 0) ::close(fd);
        }
    } hold{lock};

    fs::path path = folder / FileName;
    Attempt attempt = TryOpen(path, options, declared);
    if (attempt.verdict == Verdict::Damaged) {
        fs::path target;
        std::string moveError;
        if (!MoveAside(path, target, moveError)) {
            result.error = "settings database " + path.string() + " is unreadable (" + attempt.reason +
                           ") and could not be moved aside: " + moveError;
            return result;
        }
        Log::Error("settings database " + path.string() + " is unreadable (" + attempt.reason + "); moved it to " +
                   target.string() + " and starting from defaults");
        result.movedAsideTo = target;
        attempt = TryOpen(path, options, declared);
        if (attempt.verdict == Verdict::Damaged) {
            result.error = "cannot create a fresh settings database " + path.string() + " (" + attempt.reason + ")";
            return result;
        }
    }
    if (attempt.verdict == Verdict::Failed) {
        result.error = std::move(attempt.reason);
        return result;
    }
    result.database.reset(new Database(attempt.connection, std::move(path), std::move(names), std::exchange(lock, -1)));
    return result;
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
