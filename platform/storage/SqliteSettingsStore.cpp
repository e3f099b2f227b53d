/*
 * Answers reads from a map of the settings and sends changes to the SQLite table behind it. The
 * constructor prepares the write statements, loads the table into the map, then lays over it
 * whatever an earlier run left in the waiting file. A setter changes the map first, then goes
 * through Queue, which folds the change into `pending`, and WritePending, which tries to write the
 * queue as one transaction. After a commit the queue is emptied and the sums made by SQLite
 * replace those in the map. Otherwise the queue stays for the next try, and KeepWaiting puts its
 * results in the waiting file.
 */
#include "platform/storage/SqliteSettingsStore.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace Platform {

namespace {

constexpr std::string_view TableName = "settings";

// Past 2^32 either way a sum is at a limit whatever the value (see SaturatedSum).
constexpr std::int64_t kReach = std::int64_t{1} << 32;

// Keeps two queued amounts small enough to add: each is within 2^32 either way, so their sum is
// within 2^33 and cannot overflow 64 bits.
std::int64_t Capped(std::int64_t amount) { return std::clamp(amount, -kReach, kReach); }

// Text as it may appear in a log line: printable, and short.
std::string Shown(std::string_view text) {
    std::string shown = "'";
    // Works on bytes, so each byte of a non-ASCII letter becomes its own '?'. A text of 30 plain
    // letters shows its first 24 followed by "...'".
    for (char c : text.substr(0, 24)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    return shown + (text.size() > 24 ? "...'" : "'");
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
    // The three statements must exist before TakeWaitingFile runs, because it already writes
    // through them.
    upsert = database.Prepare(
        "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", true);
    // The sum is made inside the one statement, so a second writer's change in between cannot be
    // overwritten; the limits are those of SaturatedSum.
    add = database.Prepare(
        "INSERT INTO settings(key, value) VALUES(?1, max(-2147483648, min(2147483647, ?2 + ?3))) "
        "ON CONFLICT(key) DO UPDATE SET value = max(-2147483648, min(2147483647, value + ?3)) RETURNING value",
        true);
    remove = database.Prepare("DELETE FROM settings WHERE key = ?1", true);
    // A statement that failed to prepare does not stop the store: reads still work, and each write
    // that needs it fails in Step, is rolled back and stays queued.
    for (const Statement* statement : {&upsert, &add, &remove}) {
        if (!statement->IsValid()) Log::Error(statement->ErrorMessage());
    }
    // Load comes before TakeWaitingFile so that the waiting changes, which never reached the
    // table, win over the older values read from it.
    Load();
    // Only the one game holding the folder may use the file: two stores sharing it would each
    // clear what the other is waiting with.
    if (database.HoldsFolder()) {
        waitingFile = std::make_unique<PendingFile>(database.Path().parent_path() / Database::PendingFileName);
        TakeWaitingFile();
    }
}

void SqliteSettingsStore::TakeWaitingFile() {
    std::string problem;
    const std::vector<PendingFile::Record> records = waitingFile->Read(problem);
    if (!problem.empty()) Log::Warning(problem);
    if (!waitingFile->Used()) return;
    if (records.empty()) {
        waitingFile->Clear();
        return;
    }
    for (const PendingFile::Record& record : records) {
        if (record.remove) {
            values.erase(record.key);
            Queue({record.key, ChangeKind::Remove, 0, 0});
            continue;
        }
        Entry& entry = Find(record.key)->second;
        // A fresh Entry drops any Clamped or Unreadable mark left by Load, so the value reads as
        // exact and gives no warning.
        entry = Entry{};
        entry.value = record.value;
        Queue({record.key, ChangeKind::Set, record.value, 0});
    }
    // The file already says all this.
    waitingStale = false;
    Log::Info("saving " + std::to_string(records.size()) + " setting change(s) that were waiting in " +
              waitingFile->Path().string() + " when the game last stopped");
    WritePending();
}

// Writes down the result each waiting key has in the map, not the queued steps. With coins at 10,
// a queued +5 and a queued -3 become one record saying 12. Replaying such a record twice does no
// harm, so a game killed after the commit but before the waiting file is cleared does not add
// anything a second time.
void SqliteSettingsStore::KeepWaiting() {
    if (!waitingFile || !waitingStale || pending.empty()) return;
    std::vector<PendingFile::Record> records;
    for (const Change& change : pending) {
        bool seen = false;
        for (const PendingFile::Record& record : records) seen = seen || record.key == change.key;
        if (seen) continue;
        auto found = values.find(change.key);
        // A queued key that is no longer in the map was deleted, so its record is a removal.
        if (found == values.end()) {
            records.push_back({change.key, true, 0});
        } else {
            records.push_back({change.key, false, found->second.value});
        }
    }
    std::string error;
    if (waitingFile->Append(records, error)) {
        waitingStale = false;
        waitingFileFailed = false;
        return;
    }
    // On a full disk the line that says so is enough.
    if (!waitingFileFailed && !database.DiskFull()) {
        waitingFileFailed = true;
        Log::Error(error + "; the changes waiting for " + database.Path().string() +
                   " are in memory only until they can be saved");
    }
}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (!pending.empty() && database.BeginWriteWaiting(CloseWait) == Database::WriteStart::Started) WriteStarted();
    if (pending.empty()) {
        // Everything is in the database now, so records left here would only be played over newer
        // values at the next start.
        if (waitingFile) waitingFile->Clear();
        return;
    }
    KeepWaiting();
    std::string keys;
    for (const Change& change : pending) {
        // A key can have several queued changes but is named once. The quotes are part of the
        // search, so "coin" is not taken for found inside "coins".
        if (keys.find("\"" + change.key + "\"") != std::string::npos) continue;
        keys += (keys.empty() ? "\"" : ", \"") + change.key + "\"";
    }
    // KeepWaiting has just run, so a queue that is not stale here is in the waiting file, which is
    // left in place for the next start.
    if (waitingFile && !waitingStale) {
        Log::Error("the last changes of setting " + keys + " could not be saved in " + database.Path().string() +
                   " before closing it; they wait in " + waitingFile->Path().string() +
                   " and are saved at the next start");
        return;
    }
    Log::Error("the last changes of setting " + keys + " could not be saved in " + database.Path().string() +
               " before closing it");
}

void SqliteSettingsStore::Load() {
    Statement all = database.Prepare("SELECT key, value FROM settings");
    Statement::StepResult step;
    // An error part way keeps the rows read so far; keys that were not reached behave as missing.
    while ((step = all.Step()) == Statement::StepResult::Row) {
        Entry entry;
        if (all.ColumnIsInteger(1)) {
            const std::int64_t stored = all.ColumnInt64(1);
            entry.value = SaturatedInt32(stored);
            if (entry.value != stored) {
                entry.stored = Stored::Clamped;
                entry.found = std::to_string(stored);
            }
        } else if (all.ColumnIsReal(1)) {
            const double stored = all.ColumnDouble(1);
            // The fraction goes first, then the limits: 2.7 gives 2, -2.7 gives -2 and 1e12 gives
            // 2147483647. The limits must come before the cast, since casting a double outside the
            // 32-bit range is undefined. Even a real within range is marked Clamped, because the
            // file does not hold the integer that is read.
            const double limited = std::clamp(std::trunc(stored), -2147483648.0, 2147483647.0);
            entry.value = static_cast<std::int32_t>(limited);
            entry.stored = Stored::Clamped;
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", stored);
            entry.found = text;
        } else {
            entry.stored = Stored::Unreadable;
            if (all.ColumnIsText(1)) {
                entry.found = Shown(all.ColumnText(1));
            } else if (all.ColumnIsNull(1)) {
                entry.found = "NULL";
            } else {
                entry.found = "a blob of " + std::to_string(all.ColumnBytes(1)) + " bytes";
            }
        }
        values.emplace(std::string(all.ColumnText(0)), std::move(entry));
    }
    if (step == Statement::StepResult::Error) {
        Log::Error("cannot read the settings in " + database.Path().string() + ": " + all.ErrorMessage());
    }
}

SqliteSettingsStore::Values::iterator SqliteSettingsStore::Find(std::string_view key) {
    auto found = values.find(key);
    // The map compares keys of different string types, so a lookup builds no std::string; one is
    // made only when a key is added. The new entry is 0 and Exact, so a caller that needs the
    // default must read it before calling this.
    return found != values.end() ? found : values.emplace(std::string(key), Entry{}).first;
}

std::int32_t SqliteSettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto found = values.find(key);
    if (found == values.end()) return defaultValue;
    Entry& entry = found->second;
    if (entry.stored == Stored::Exact) return entry.value;
    // A clamped value is still of use and is returned; for an unreadable one the caller's default
    // stands in.
    const std::int32_t result = entry.stored == Stored::Clamped ? entry.value : defaultValue;
    if (!entry.warned) {
        entry.warned = true;
        Log::Warning("setting \"" + std::string(key) + "\" in " + database.Path().string() + " holds " + entry.found +
                     (entry.stored == Stored::Clamped ? ", beyond a 32-bit integer" : ", not a 32-bit integer") +
                     "; reading it as " + std::to_string(result));
    }
    return result;
}

bool SqliteSettingsStore::MayOverwrite(std::string_view key, Entry& entry) {
    // One copy holds the whole file, so after the first success no other key needs one. After a
    // failure no further copy is tried, but each inexact key that is overwritten still gets its
    // own error line.
    if (entry.stored == Stored::Exact || copyKept) return true;
    std::string error;
    if (!copyFailed) {
        const std::filesystem::path copy = database.KeepCopy(error);
        if (!copy.empty()) {
            copyKept = true;
            Log::Warning("kept a copy of " + database.Path().string() + " as " + copy.string() +
                         " before overwriting setting \"" + std::string(key) + "\", which held " + entry.found);
            return true;
        }
        copyFailed = true;
    }
    // The player's new progress matters more than a value no one can read: it is overwritten, and
    // this line is what remains of it.
    Log::Error("setting \"" + std::string(key) + "\" in " + database.Path().string() + " held " + entry.found +
               ", which the game could not read, and no copy of the file could be made first" +
               (error.empty() ? std::string() : " (" + error + ")") + "; overwriting it with the new value");
    return true;
}

void SqliteSettingsStore::SetInt(std::string_view key, std::int32_t value) {
    Entry& entry = Find(key)->second;
    // Must come before the entry changes, as it looks at how the old value was read and logs what
    // was found.
    const bool write = MayOverwrite(key, entry);
    entry.value = value;
    entry.stored = Stored::Exact;
    if (!write) return;
    Queue({std::string(key), ChangeKind::Set, value, 0});
    WritePending();
}

std::int32_t SqliteSettingsStore::AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) {
    auto found = values.find(key);
    const bool known = found != values.end();
    const bool exact = !known || found->second.stored == Stored::Exact;
    // Read before Find, which would add the missing key as 0. For a missing key with default 100
    // and delta 5, this gives 100, the entry becomes 105, and the queued Add carries 100 as its
    // fallback so that SQLite arrives at 105 too.
    const std::int32_t before = GetInt(key, defaultValue);
    Entry& entry = known ? found->second : Find(key)->second;
    const bool write = MayOverwrite(key, entry);
    entry.value = SaturatedSum(before, delta);
    entry.stored = Stored::Exact;
    if (!write) return entry.value;
    // A value that was not read as it is in the file is replaced, not added to.
    if (exact) {
        Queue({std::string(key), ChangeKind::Add, Capped(delta), defaultValue});
    } else {
        Queue({std::string(key), ChangeKind::Set, entry.value, 0});
    }
    WritePending();
    // Looked up again because a commit in WritePending may have put the file's own sum in the
    // entry. While the change still waits, this is the sum made in memory.
    return values.find(key)->second.value;
}

bool SqliteSettingsStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void SqliteSettingsStore::DeleteKey(std::string_view key) {
    auto found = values.find(key);
    if (found == values.end()) return;
    const bool write = MayOverwrite(key, found->second);
    values.erase(found);
    if (!write) return;
    Queue({std::string(key), ChangeKind::Remove, 0, 0});
    WritePending();
}

void SqliteSettingsStore::Queue(Change change) {
    waitingStale = true;
    // Changes to one key fold together, so a file that stays busy or failing for a whole session
    // keeps a queue of a few entries per key, not one per coin.
    if (change.kind != ChangeKind::Add) {
        // A Set or Remove decides the result alone, so whatever was queued earlier for the key no
        // longer matters.
        std::erase_if(pending, [&](const Change& earlier) { return earlier.key == change.key; });
        pending.push_back(std::move(change));
        return;
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (it->key != change.key) continue;
        if (it->kind == ChangeKind::Set) {
            it->amount = SaturatedSum(SaturatedInt32(it->amount), change.amount);
            return;
        }
        // Sums of one sign stop at the same limit whether added one by one or together.
        if (it->kind == ChangeKind::Add && (it->amount >= 0) == (change.amount >= 0)) {
            it->amount = Capped(it->amount + change.amount);
            return;
        }
        // Amounts of opposite sign stay apart, because a limit may lie between them. At
        // 2147483647, +10 and then -10 ends at 2147483637, while a folded 0 would leave
        // 2147483647. An Add after a Remove also stays apart, as it must start from its fallback.
        break;
    }
    pending.push_back(std::move(change));
}

void SqliteSettingsStore::WriteTogether(const std::function<void()>& changes) {
    // Calls may nest: the inner one ends with the depth at 1, so its WritePending does nothing and
    // the outermost call writes everything in one transaction.
    ++together;
    changes();
    --together;
    WritePending();
}

void SqliteSettingsStore::WritePending() {
    if (pending.empty() || together > 0) return;
    if (database.BeginWrite() == Database::WriteStart::Started) WriteStarted();
    // After a commit the queue is empty and this returns at once; after a busy or failed try it
    // records the changes, if they are new.
    KeepWaiting();
}

void SqliteSettingsStore::WriteStarted() {
    sums.clear();
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Change& change = pending[i];
        Statement& statement =
            change.kind == ChangeKind::Set ? upsert : (change.kind == ChangeKind::Add ? add : remove);
        // The key is bound without a copy, which works because `pending` is not touched before the
        // Reset below.
        statement.BindTextView(1, change.key);
        if (change.kind == ChangeKind::Set) statement.BindInt64(2, change.amount);
        if (change.kind == ChangeKind::Add) {
            statement.BindInt64(2, change.fallback);
            statement.BindInt64(3, change.amount);
        }
        Statement::StepResult step = statement.Step();
        if (step == Statement::StepResult::Row) {
            sums.emplace_back(i, SaturatedInt32(statement.ColumnInt64(0)));
            // Only the Add statement returns a row. A second step takes it to Done, the one result
            // that counts as success.
            step = statement.Step();
        }
        // Reset comes before the rollback so that the statement is no longer running; its error
        // text survives for the failure note.
        statement.Reset();
        if (step != Statement::StepResult::Done) {
            database.RollbackWrite();
            database.NoteWriteFailure("setting \"" + change.key + "\"", statement);
            // Nothing is taken out of `pending` and no sum reaches the map, so the next try runs
            // the whole queue again.
            return;
        }
    }
    if (!database.CommitWrite()) return;
    // The file's sum is the truth: another writer may have added to the same key meanwhile.
    for (const auto& [index, sum] : sums) {
        auto found = values.find(pending[index].key);
        if (found != values.end()) found->second.value = sum;
    }
    pending.clear();
    if (waitingFile) waitingFile->Clear();
    database.NoteWriteSaved();
}

}  // namespace Platform
