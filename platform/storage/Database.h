#pragma once

#include "platform/storage/Statement.h"
#include "platform/storage/TableSchema.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Platform {

/// The player's one database file, `velomire.db` in the data folder, shared by the settings
/// store and the analytics outbox. Opening it repairs what it can: a file that is unreadable,
/// corrupt, another program's, or holds a vital table the owners cannot use is moved aside (kept,
/// never deleted), one line names both paths, and a fresh file takes its place; an expendable
/// table they cannot use is renamed aside inside the file instead. Tables declared differently
/// but equivalently (INT for INTEGER, no NOT NULL, extra columns that need no value) are used as
/// they are. The connection is in write-ahead-log mode (a rollback journal where asked), so a crash loses no
/// committed write.
///
/// Writes never hold up the game's frame: an owner starts one with BeginWrite, which waits only
/// a few milliseconds for another connection's lock, and keeps its changes queued for the next
/// try while the file is busy. A failing file is reported once, not at every write.
class Database {
public:
    /// What Open needs besides the folder.
    struct Options {
        /// Every table an owner keeps in the file; created when missing, checked when present.
        std::vector<TableSchema> tables;
        /// How long a statement waits for another connection's lock. Usually 1000 ms.
        std::chrono::milliseconds busyTimeout{1000};
        /// Longest BeginWrite waits for another connection's lock before the owner queues its
        /// changes for the next try. Usually 4 ms, so a frame is never held up.
        std::chrono::milliseconds writeWait{4};
        /// After a failed write (a full disk, say), how long BeginWrite declines before trying
        /// again. Usually 1000 ms.
        std::chrono::milliseconds retryAfterFailure{1000};
        /// How long a busy file may keep changes waiting before one warning says so. Usually 2 s.
        std::chrono::milliseconds busyWarning{2000};
        /// Hold the data folder for this process alone while the database is open (the game does;
        /// tools that only read the file after a run do not). A second holder is refused.
        bool exclusive = false;
        /// Write-ahead log (true) or rollback journal: the log needs shared memory, which a web
        /// page's file system lacks. Usually true.
        bool writeAheadLog = true;
        /// Called whenever a transaction of the game's connection commits, from inside the
        /// commit: it may only schedule work (a web page copies the file to lasting storage
        /// after it). Null: nothing is called.
        void (*onCommit)() = nullptr;
    };

    /// How BeginWrite went.
    enum class WriteStart {
        /// A write transaction is open: run the changes, then CommitWrite (or RollbackWrite).
        Started,
        /// Another connection holds the file's write lock; keep the changes for the next try.
        Busy,
        /// A write failed moments ago; keep the changes, the next try comes after a pause.
        Failing,
    };

    /// The outcome of Open: a database, or a one-line message for the player.
    struct OpenResult {
        /// The open database; null when opening failed.
        std::unique_ptr<Database> database;
        /// Why opening failed, naming the path, e.g. "cannot create data folder /x: Not a directory".
        std::string error;
        /// Where a damaged file was moved; empty when none was.
        std::filesystem::path movedAsideTo;

        explicit operator bool() const { return database != nullptr; }
    };

    /// The outcome of DefaultDataFolder: a folder, or why none could be chosen.
    struct FolderResult {
        /// The folder; empty when error is set.
        std::filesystem::path folder;
        std::string error;
    };

    /// The database file's name inside the data folder.
    static constexpr std::string_view FileName = "velomire.db";
    /// The file in the data folder whose lock marks the folder as held by a running game.
    static constexpr std::string_view LockFileName = "velomire.lock";
    /// The small append-only file beside the database where a game that holds its folder keeps
    /// the setting changes the file could not take yet; they are saved at the next start.
    static constexpr std::string_view PendingFileName = "velomire.pending";
    /// How many of each kind of copy (`kept-`, `corrupt-`, `foreign-`) stay beside the file; older
    /// ones are removed with one line.
    static constexpr int CopiesKept = 3;
    /// Most bytes the write-ahead log keeps on the disk once it starts again.
    static constexpr long long LogSizeLimit = 192 * 1024;
    /// Pages in the write-ahead log after which a commit checkpoints it.
    static constexpr int CheckpointPages = 32;
    /// Free bytes below which a commit that grows the file checkpoints the log at once.
    static constexpr std::uint64_t TightDisk = 16 * 1024 * 1024;

    /// Opens (creating when missing) `folder/velomire.db`; creates the folder too. A folder that
    /// cannot be created or written, a folder held by another game (Options::exclusive), a lock
    /// file that is a symbolic link, a hard link or not a regular file (never followed), a
    /// database file another game holds through another folder, or a file locked by another
    /// program gives an error; a damaged file is moved aside to
    /// `velomire.db.corrupt-YYYYMMDD-HHMMSS[-N]`, and only the newest CopiesKept of each kind stay.
    static OpenResult Open(const std::filesystem::path& folder, const Options& options);
    /// The per-user data folder: `$XDG_DATA_HOME/velomire`, else `$HOME/.local/share/velomire`.
    static FolderResult DefaultDataFolder();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Opens a write transaction, waiting at most Options::writeWait for another connection.
    WriteStart BeginWrite();
    /// As BeginWrite, but waits up to `wait` for the lock and ignores the pause after a failure:
    /// for the last writes before the file closes.
    WriteStart BeginWriteWaiting(std::chrono::milliseconds wait);
    /// Commits the open write transaction; on failure it is rolled back, the failure is noted
    /// (NoteWriteFailure) and false comes back. `growsFile`: the changes add rows that may need new
    /// pages (analytics events), so on a disk with less than TightDisk free the log is
    /// checkpointed at once.
    bool CommitWrite(bool growsFile = false);
    /// Rolls the open write transaction back.
    void RollbackWrite();
    /// Notes that writing `what` (e.g. "setting \"coins\"") failed with `why`. The first failure
    /// since the last success logs one error saying progress is not being saved; later ones are
    /// silent until a write succeeds again.
    void NoteWriteFailure(std::string_view what, std::string_view why);
    /// As above, for the statement that failed: a full disk is named as such, and it is tried
    /// again at the next BeginWrite (every frame) instead of after a pause.
    void NoteWriteFailure(std::string_view what, const Statement& failed);
    /// True while the last write failed for want of space on the disk.
    bool DiskFull() const { return diskFull; }
    /// Bytes this user may still write on the disk holding the file; the largest value when unknown.
    std::uint64_t FreeBytes() const;
    /// True when Open held the folder for this process (Options::exclusive).
    bool HoldsFolder() const { return folderLock >= 0; }
    /// Notes a committed write; after a failure or a long busy spell, says once that saving works again.
    void NoteWriteSaved();
    /// Copies the whole database to `velomire.db.kept-YYYYMMDD-HHMMSS[-N]` beside it, for an owner
    /// about to overwrite a value it could not read. Gives the copy's path, or empty with `error`.
    std::filesystem::path KeepCopy(std::string& error);

    /// Prepares one SQL statement; `?1`, `?2`, ... are its parameters. An invalid statement
    /// (see Statement::ErrorMessage) comes back if the SQL is wrong or holds more than one
    /// statement. `persistent` hints that the statement is cached and reused for a long time.
    Statement Prepare(std::string_view sql, bool persistent = false);
    /// True if `table` was declared in Options::tables at open, so its shape is known good.
    bool DeclaresTable(std::string_view table) const;
    /// Copies the write-ahead log back into the file so the log starts again from its beginning.
    /// Cheap when nothing waits in it; the game's commits call it themselves.
    void Checkpoint();

    /// The database file, e.g. "/home/p/.local/share/velomire/velomire.db".
    const std::filesystem::path& Path() const { return path; }

private:
    friend class DatabaseHandle;
    using Clock = std::chrono::steady_clock;

    Database(sqlite3* connection, std::filesystem::path path, std::vector<std::string> tables, int folderLock,
             int fileLock, const Options& options);
    WriteStart Begin();
    void NoteFailure(std::string_view what, std::string_view why, bool full);

    sqlite3* connection;
    // The open lock file while the folder is held, else -1.
    int folderLock = -1;
    // The database file itself, locked while the folder is held, so the same file reached through
    // another folder (a hard link, a second mount) is refused; else -1.
    int fileLock = -1;
    bool writeAheadLog = true;
    bool diskFull = false;
    std::filesystem::path path;
    std::vector<std::string> declaredTables;
    std::chrono::milliseconds writeWait;
    std::chrono::milliseconds retryAfterFailure;
    std::chrono::milliseconds busyWarning;
    Statement begin;
    Statement commit;
    Statement rollback;
    bool failing = false;
    Clock::time_point failedAt{};
    // When the current spell of busy tries began; empty time when the last try got the lock.
    Clock::time_point busySince{};
    bool busyWarned = false;
    void (*onCommit)() = nullptr;
};

}  // namespace Platform
