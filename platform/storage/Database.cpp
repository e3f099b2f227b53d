#include "platform/storage/Database.h"

#include "platform/engine/Log.h"
#include "platform/storage/FileRescue.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/SchemaCheck.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace Platform {

namespace fs = std::filesystem;

using FileRescue::Companions;
using FileRescue::FreeName;
using FileRescue::MoveAside;
using FileRescue::PruneCopies;
using FileRescue::WithSuffix;
using FolderLock::HoldFile;
using FolderLock::HoldFolder;
using SchemaCheck::Attempt;
using SchemaCheck::Connection;
using SchemaCheck::Declared;
using SchemaCheck::ExpectedShape;
using SchemaCheck::IsFullDisk;
using SchemaCheck::OnlySpace;
using SchemaCheck::TryOpen;
using SchemaCheck::Upper;
using SchemaCheck::Verdict;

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
