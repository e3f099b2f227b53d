#pragma once

#include "platform/storage/Statement.h"
#include "platform/storage/TableSchema.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Platform {

/// The player's one database file, `velomire.db` in the data folder, shared by the settings
/// store and the analytics outbox. Opening it repairs what it can: a file that is unreadable,
/// corrupt or holds a declared table of the wrong shape is moved aside (kept, never deleted),
/// one error line names both paths, and a fresh file takes its place. The connection is in
/// write-ahead-log mode, so a crash loses no committed write.
class Database {
public:
    /// What Open needs besides the folder.
    struct Options {
        /// Every table an owner keeps in the file; created when missing, checked when present.
        std::vector<TableSchema> tables;
        /// How long a statement waits for another connection's lock. Usually 1000 ms.
        std::chrono::milliseconds busyTimeout{1000};
        /// Hold the data folder for this process alone while the database is open (the game does;
        /// tools that only read the file after a run do not). A second holder is refused.
        bool exclusive = false;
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

    /// Opens (creating when missing) `folder/velomire.db`; creates the folder too. A folder that
    /// cannot be created or written, a folder held by another game (Options::exclusive), or a file
    /// locked by another program gives an error; a
    /// damaged file is moved aside to `velomire.db.corrupt-YYYYMMDD-HHMMSS[-N]`.
    static OpenResult Open(const std::filesystem::path& folder, const Options& options);
    /// The per-user data folder: `$XDG_DATA_HOME/velomire`, else `$HOME/.local/share/velomire`.
    static FolderResult DefaultDataFolder();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Prepares one SQL statement; `?1`, `?2`, ... are its parameters. An invalid statement
    /// (see Statement::ErrorMessage) comes back if the SQL is wrong or holds more than one
    /// statement. `persistent` hints that the statement is cached and reused for a long time.
    Statement Prepare(std::string_view sql, bool persistent = false);
    /// True if `table` was declared in Options::tables at open, so its shape is known good.
    bool DeclaresTable(std::string_view table) const;
    /// The database file, e.g. "/home/p/.local/share/velomire/velomire.db".
    const std::filesystem::path& Path() const { return path; }

private:
    friend class DatabaseHandle;
    Database(sqlite3* connection, std::filesystem::path path, std::vector<std::string> tables, int folderLock);

    sqlite3* connection;
    // The open lock file while the folder is held, else -1.
    int folderLock = -1;
    std::filesystem::path path;
    std::vector<std::string> declaredTables;
};

}  // namespace Platform
