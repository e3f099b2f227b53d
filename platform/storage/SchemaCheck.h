#pragma once

#include "platform/storage/Database.h"
#include "platform/storage/TableSchema.h"

#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether a settings file is one the game can use: readable, the game's own, and holding tables
// the owners' statements work on. Used by Database::Open; not part of the store's interface.
namespace Platform::SchemaCheck {

struct Column {
    std::string name;
    std::string type;
    bool notNull = false;
    std::optional<std::string> defaultValue;
    int primaryKeyPosition = 0;
};

using Shape = std::vector<Column>;

struct Declared {
    const TableSchema* schema;
    Shape shape;
};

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

/// An open SQLite connection, closed when it goes out of scope unless released.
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

// A write that failed for want of space: SQLite says so itself for the file and its journal, and
// gives an I/O error with the system's ENOSPC for its shared memory and log.
bool IsFullDisk(int resultCode, int systemErrno);

/// `text` in capitals (ASCII letters only), as SQLite compares table and column names.
std::string Upper(std::string text);

/// True when `text` holds nothing but white space.
bool OnlySpace(std::string_view text);

/// The shape a declared table must have, learned by running its statement on a scratch database.
bool ExpectedShape(const TableSchema& schema, Shape& shape, std::string& error);

/// Opens the file at `path` (making it when there is none) and checks it against `declared`:
/// Ok with the connection, Damaged or Foreign for a file to move aside, Failed with the reason.
Attempt TryOpen(const std::filesystem::path& path, const Database::Options& options,
                const std::vector<Declared>& declared);

}  // namespace Platform::SchemaCheck
