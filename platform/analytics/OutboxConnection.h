#pragma once

#include "platform/analytics/OutboxEvent.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Platform {

/// The delivery thread's own connection to the player's database. The game's connection stays on
/// the main thread; the write-ahead log lets this one read while the game writes. It never creates
/// the file or the table: the game's Database has done both before delivery starts.
class OutboxConnection {
public:
    /// Opens `path` (an existing velomire.db), waiting up to `busyTimeout` for another connection's
    /// lock per statement. Null with `error` set when the file cannot be opened.
    static std::unique_ptr<OutboxConnection> Open(const std::filesystem::path& path,
                                                  std::chrono::milliseconds busyTimeout, std::string& error);
    ~OutboxConnection();
    OutboxConnection(const OutboxConnection&) = delete;
    OutboxConnection& operator=(const OutboxConnection&) = delete;

    /// Up to `limit` of the oldest events, by id. False with `error` set when reading fails.
    bool ReadOldest(int limit, std::vector<OutboxEvent>& events, std::string& error);
    /// Deletes the events with these ids in one statement; `deleted` says how many still existed.
    bool Delete(const std::vector<std::int64_t>& ids, std::int64_t& deleted, std::string& error);

private:
    OutboxConnection(sqlite3* connection, std::filesystem::path path);
    bool Prepare(sqlite3_stmt*& statement, const char* sql, std::string& error);
    std::string Describe(const char* action) const;

    sqlite3* connection;
    std::filesystem::path path;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
};

}  // namespace Platform
