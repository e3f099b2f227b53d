#pragma once

#include "platform/storage/Database.h"
#include "platform/storage/PendingFile.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/Statement.h"
#include "platform/storage/TableSchema.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

/// The SettingsStore kept in the player's database file, table
/// `settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)`. The values are read once at start
/// and kept in memory, so a read never waits for the file. A write goes to the file at once, as
/// one transaction, unless another program holds the file's lock: then it waits in a queue and
/// WritePending retries it (the game calls that every frame), so no change is dropped and no
/// frame waits more than a few milliseconds. Sums are made by SQLite (AddInt), so a second
/// writer's change is never overwritten.
///
/// A stored value that is not a 32-bit integer is brought into range where it can be (a larger
/// integer or a real stops at the nearest limit, a fraction is cut off) and otherwise reads as
/// the default (text, a blob, NULL); each such key logs one warning on its first read. Before such
/// a value is overwritten the whole file is copied aside once (Database::KeepCopy), with one line;
/// when no copy can be made (a full disk), the value is overwritten all the same, with one line
/// saying what it held, so the new progress is saved rather than lost.
///
/// In a game that holds its folder, changes that wait for the file are also written to
/// Database::PendingFileName beside it (synced), so a game killed while another program holds
/// the file loses none of them: the next store opened on the folder saves them first.
class SqliteSettingsStore final : public SettingsStore {
public:
    /// The settings table, to pass in Database::Options::tables before opening.
    static TableSchema Schema();

    /// Uses `database`, which must have been opened with Schema() and must outlive the store.
    /// Throws std::logic_error when the settings table was not declared.
    explicit SqliteSettingsStore(Database& database);
    /// Writes what still waits, giving a busy file up to 10 s; what then still cannot be written
    /// is named in one error line.
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    std::int32_t AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    /// The changes are queued and go to the file in one transaction when `changes` returns.
    void WriteTogether(const std::function<void()>& changes) override;

    /// Writes the changes that wait for a busy or failing file; returns at once when none wait
    /// or the file is still busy. The game calls it every frame.
    void WritePending();
    /// Changes made but not yet in the file; 0 in steady play.
    std::size_t PendingChanges() const { return pending.size(); }
    /// The file where waiting changes are kept across a crash; null when the folder is not held.
    const PendingFile* WaitingFile() const { return waitingFile.get(); }

    /// How long the destructor gives a busy file for the last changes. Usually 10 s.
    static constexpr std::chrono::milliseconds CloseWait{10000};

private:
    // How a value in the file was read.
    enum class Stored { Exact, Clamped, Unreadable };

    struct Entry {
        std::int32_t value = 0;
        Stored stored = Stored::Exact;
        // The value as found in the file, for the one warning, e.g. "'abc'" or "4611686018427387904".
        std::string found;
        bool warned = false;
    };

    enum class ChangeKind { Set, Add, Remove };

    struct Change {
        std::string key;
        ChangeKind kind = ChangeKind::Set;
        // The value to set, or the amount to add.
        std::int64_t amount = 0;
        // What an Add starts from when the key is missing.
        std::int32_t fallback = 0;
    };

    using Values = std::map<std::string, Entry, std::less<>>;

    void Load();
    Values::iterator Find(std::string_view key);
    // False when `entry` holds a value read inexactly and the file could not be copied first.
    bool MayOverwrite(std::string_view key, Entry& entry);
    void Queue(Change change);
    // Runs every waiting change inside the open write transaction and commits.
    void WriteStarted();
    // Saves what a killed run left waiting beside the file.
    void TakeWaitingFile();
    // Puts the waiting changes in the waiting file when they changed since the last time.
    void KeepWaiting();

    Database& database;
    // Reading warns once per key, which changes the entry, yet a read is logically const.
    mutable Values values;
    std::vector<Change> pending;
    // The sums the file gave back while writing, by index into pending; kept to reuse its room.
    std::vector<std::pair<std::size_t, std::int32_t>> sums;
    Statement upsert;
    Statement add;
    Statement remove;
    bool copyKept = false;
    bool copyFailed = false;
    std::unique_ptr<PendingFile> waitingFile;
    // The waiting changes differ from what the waiting file says.
    bool waitingStale = false;
    bool waitingFileFailed = false;
    // Depth of WriteTogether calls; while above 0 changes only queue.
    int together = 0;
};

}  // namespace Platform
