#include "platform/analytics/OutboxAnalyticsClient.h"
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"
#include "platform/storage/Statement.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// The player's database in a scratch folder with an outbox client that has no collector, so
// only the game thread's share of analytics is measured.
class OpenOutbox {
public:
    explicit OpenOutbox(std::int64_t maxEvents = 10000) {
        folder = std::filesystem::temp_directory_path() / ("velomire-bench-analytics-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        auto opened = Platform::Database::Open(
            folder, {{Platform::SqliteSettingsStore::Schema(), Platform::OutboxAnalyticsClient::Schema()}});
        if (!opened) throw std::runtime_error(opened.error);
        database = std::move(opened.database);
        options.maxEvents = maxEvents;
        client = std::make_unique<Platform::OutboxAnalyticsClient>(*database, options);
    }
    // Fills the outbox in one transaction, as many launches without a collector would have.
    void Seed(std::int64_t count) {
        database->Prepare("BEGIN").Execute();
        Platform::Statement insert =
            database->Prepare("INSERT INTO analytics_events(name, params, created_at) VALUES('level_start', '{}', 1)");
        for (std::int64_t i = 0; i < count; ++i) insert.Execute();
        database->Prepare("COMMIT").Execute();
        // The client counted an empty outbox at open; a new one counts these.
        client.reset();
        client = std::make_unique<Platform::OutboxAnalyticsClient>(*database, options);
    }

    ~OpenOutbox() {
        client.reset();
        database.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    Platform::OutboxAnalyticsClient::Options options;
    std::unique_ptr<Platform::Database> database;
    std::unique_ptr<Platform::OutboxAnalyticsClient> client;
};

// What a race end costs the frame it happens in: eleven parameters, one committed INSERT.
const Platform::AnalyticsParameters& FinishParameters() {
    static const Platform::AnalyticsParameters params = {{"level_number", 7},
                                                         {"level_name", std::string("level_7")},
                                                         {"level_count", 42},
                                                         {"level_diff", std::string("normal")},
                                                         {"level_loop", 1},
                                                         {"level_random", 0},
                                                         {"level_type", std::string("normal")},
                                                         {"result", std::string("win")},
                                                         {"time", 37},
                                                         {"progress", 100},
                                                         {"continue", 0}};
    return params;
}

// Each report is a committed, synced transaction, so this measures the disk as much as the code.
void BM_ReportLevelFinish(benchmark::State& state) {
    OpenOutbox open;
    Bench::AllocationScope allocations;
    for (auto _ : state) open.client->Report("level_finish", FinishParameters());
    allocations.Report(state);
}
BENCHMARK(BM_ReportLevelFinish);

// A report and its flush on an outbox that is full, the worst case with no collector for months:
// every flush drops the oldest event.
void BM_ReportAndFlushAtTheLimit(benchmark::State& state) {
    OpenOutbox open(static_cast<std::int64_t>(state.range(0)));
    open.Seed(state.range(0));
    open.client->Flush();
    for (auto _ : state) {
        open.client->Report("level_finish", FinishParameters());
        open.client->Flush();
    }
}
BENCHMARK(BM_ReportAndFlushAtTheLimit)->Arg(10000);

}  // namespace
