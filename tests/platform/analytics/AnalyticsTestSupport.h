/*
 * Shared helpers for the analytics outbox tests, which look at the stored table directly instead
 * of asking the client. OpenDatabase creates or reopens the database in a folder, Seed fills the
 * outbox with old rows before a client exists, and ReadOutbox with Ids turns the table back into
 * plain values to compare. The caller owns the database and passes it to the other helpers by
 * reference.
 */
#pragma once

#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"
#include "platform/storage/Statement.h"

#include "../storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace AnalyticsTest {

/// One outbox row as the test reads it back.
struct Row {
    std::int64_t id = 0;
    std::string name;
    std::string params;
    std::int64_t createdAt = 0;
};

/// The player's database as the program opens it: settings and the analytics outbox.
inline std::unique_ptr<Platform::Database> OpenDatabase(const std::filesystem::path& folder) {
    Platform::Database::Options options;
    options.tables = {Platform::SqliteSettingsStore::Schema(), Platform::OutboxAnalyticsClient::Schema()};
    Platform::Database::OpenResult opened = Platform::Database::Open(folder, options);
    // EXPECT records a failed open but does not stop, so the function still returns whatever
    // pointer the result holds.
    EXPECT_TRUE(opened) << opened.error;
    return std::move(opened.database);
}

// Rows come back by ascending id, which lets tests take front() as the oldest event and back() as
// the newest.
inline std::vector<Row> ReadOutbox(Platform::Database& database) {
    std::vector<Row> rows;
    Platform::Statement select =
        database.Prepare("SELECT id, name, params, created_at FROM analytics_events ORDER BY id");
    EXPECT_TRUE(select.IsValid()) << select.ErrorMessage();
    while (select.Step() == Platform::Statement::StepResult::Row) {
        rows.push_back({select.ColumnInt64(0), std::string(select.ColumnText(1)), std::string(select.ColumnText(2)),
                        select.ColumnInt64(3)});
    }
    return rows;
}

/// Writes rows straight into the outbox in one transaction, as an earlier launch would have left them.
inline void Seed(Platform::Database& database, int count, const std::string& params = "{}") {
    // Outside a transaction SQLite commits each insert on its own, which would be slow for the
    // 10000 rows one test seeds. ASSERT leaves only this function, so the calling test goes on
    // after a failure here.
    ASSERT_TRUE(database.Prepare("BEGIN").Execute());
    Platform::Statement insert =
        database.Prepare("INSERT INTO analytics_events(name, params, created_at) VALUES('old', ?1, 1)");
    for (int i = 0; i < count; ++i) {
        insert.BindText(1, params);
        ASSERT_TRUE(insert.Execute()) << insert.ErrorMessage();
    }
    ASSERT_TRUE(database.Prepare("COMMIT").Execute());
}

inline std::vector<std::int64_t> Ids(const std::vector<Row>& rows) {
    std::vector<std::int64_t> ids;
    for (const Row& row : rows) ids.push_back(row.id);
    return ids;
}

}  // namespace AnalyticsTest
