/*
 * Gives a test an empty data folder and reads back the database that a run left in it. The
 * constructor clears and creates the folder, Read() copies settings and events into a Snapshot
 * that outlives the connection, and the destructor deletes the folder.
 */
#include "PlayerFolder.h"

#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>
#include <unistd.h>

namespace Reliability {

std::int64_t PlayerFolder::Snapshot::Setting(const std::string& key, std::int64_t fallback) const {
    auto found = settings.find(key);
    return found == settings.end() ? fallback : found->second;
}

PlayerFolder::PlayerFolder(const std::string& label) {
    static std::atomic<int> serial{0};
    // The process id keeps parallel test processes apart and the serial keeps folders within one
    // process apart, as in velomire-kill-812-0 and velomire-kill-812-1.
    path = std::filesystem::path(testing::TempDir()) /
           ("velomire-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Process ids are reused, so a folder left by an earlier process may have this very name.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

PlayerFolder::~PlayerFolder() {
    // The error_code overload does not throw on a failed delete, which matters in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

PlayerFolder::Snapshot PlayerFolder::Read() const {
    Snapshot snapshot;
    Platform::Database::Options options;
    options.tables.push_back(Platform::SqliteSettingsStore::Schema());
    options.tables.push_back(Platform::OutboxAnalyticsClient::Schema());
    Platform::Database::OpenResult opened = Platform::Database::Open(path, options);
    if (!opened) {
        snapshot.error = opened.error;
        return snapshot;
    }
    // After a move the open database is a new one, and its missing rows would look like lost
    // progress, so this counts as an error.
    if (!opened.movedAsideTo.empty()) {
        snapshot.error = "the database was found damaged and moved to " + opened.movedAsideTo.string();
        return snapshot;
    }
    Platform::Statement settings = opened.database->Prepare("SELECT key, value FROM settings");
    while (settings.Step() == Platform::Statement::StepResult::Row) {
        snapshot.settings[std::string(settings.ColumnText(0))] = settings.ColumnInt64(1);
    }
    Platform::Statement events = opened.database->Prepare("SELECT id, name, params FROM analytics_events ORDER BY id");
    while (events.Step() == Platform::Statement::StepResult::Row) {
        snapshot.events.push_back(
            {events.ColumnInt64(0), std::string(events.ColumnText(1)), std::string(events.ColumnText(2))});
    }
    return snapshot;
}

std::vector<std::filesystem::path> PlayerFolder::FilesStartingWith(const std::string& prefix) const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        // rfind with position 0 matches only at the very start of the name.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

}  // namespace Reliability
