#pragma once

#include "platform/storage/Database.h"
#include "platform/storage/SettingsStore.h"
#include "platform/storage/Statement.h"
#include "platform/storage/TableSchema.h"

namespace Platform {

/// The SettingsStore kept in the player's database file, table
/// `settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL)`. Every write is one committed
/// statement; reads and writes reuse prepared statements, so steady play allocates nothing here.
/// A value that is not a 32-bit integer (a damaged row) reads as the default, with a warning.
class SqliteSettingsStore final : public SettingsStore {
public:
    /// The settings table, to pass in Database::Options::tables before opening.
    static TableSchema Schema();

    /// Uses `database`, which must have been opened with Schema() and must outlive the store.
    /// Throws std::logic_error when the settings table was not declared.
    explicit SqliteSettingsStore(Database& database);

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    std::int32_t AddInt(std::string_view key, std::int64_t delta, std::int32_t defaultValue) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

private:
    void ReportFailure(std::string_view action, std::string_view key, const Statement& statement) const;

    Database& database;
    // Stepping a statement changes it, yet a read is logically const.
    mutable Statement select;
    Statement upsert;
    Statement add;
    Statement remove;
};

}  // namespace Platform
