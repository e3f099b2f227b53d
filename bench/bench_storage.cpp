/*
 * Measures the time and allocations of reading and writing one integer setting in a database on
 * disk. Each benchmark opens its own store and only then creates its allocation scope, so the cost
 * of the folder, the schema and the first keys is kept apart. The reads cover a key that exists
 * and one that doesn't.
 */
#include "platform/storage/Database.h"
#include "platform/storage/SqliteSettingsStore.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// A settings database in its own scratch folder, as the game has one open while it plays.
class OpenStore {
public:
    OpenStore() {
        // The process id keeps benchmark processes that run side by side out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("velomire-bench-storage-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        auto opened = Platform::Database::Open(folder, {{Platform::SqliteSettingsStore::Schema()}});
        if (!opened) throw std::runtime_error(opened.error);
        database = std::move(opened.database);
        store = std::make_unique<Platform::SqliteSettingsStore>(*database);
        for (const char* key : {"level", "coins", "vibro", "startCount"}) store->SetInt(key, 1);
    }
    ~OpenStore() {
        // The store was built on a reference to the database, so it must go first; the folder goes
        // last.
        store.reset();
        database.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<Platform::Database> database;
    std::unique_ptr<Platform::SqliteSettingsStore> store;
};

void BM_GetIntPresent(benchmark::State& state) {
    OpenStore open;
    Bench::AllocationScope allocations;
    for (auto _ : state) benchmark::DoNotOptimize(open.store->GetInt("coins", 0));
    allocations.Report(state);
}
BENCHMARK(BM_GetIntPresent);

void BM_GetIntMissing(benchmark::State& state) {
    OpenStore open;
    Bench::AllocationScope allocations;
    for (auto _ : state) benchmark::DoNotOptimize(open.store->GetInt("neverSet", 0));
    allocations.Report(state);
}
BENCHMARK(BM_GetIntMissing);

// Each write is a committed, synced transaction, so this measures the disk as much as the code.
void BM_SetInt(benchmark::State& state) {
    OpenStore open;
    std::int32_t value = 0;
    Bench::AllocationScope allocations;
    // Counting up makes each write after the first differ from the stored value.
    for (auto _ : state) open.store->SetInt("coins", ++value);
    allocations.Report(state);
}
BENCHMARK(BM_SetInt);

}  // namespace
