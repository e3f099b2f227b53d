// The longest frame of the real game while another process holds the player's database with
// BEGIN EXCLUSIVE for 3 s. The smart bot plays headless on a data folder of its own; once its
// first coin is written, a child process takes the file's lock, holds it 3 s and lets go. Every
// frame is timed; "longest_frame_ms" is the longest one that ran while the lock was held (the aim
// is at most 50 ms), and "coins_lost" compares the coins the bot reports with those in the file.
#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "platform/storage/PlayerSettings.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kHeld = std::chrono::seconds(3);

// In a child process: takes the file's write lock, says so on `ready`, holds it, and lets go.
[[noreturn]] void HoldLock(const fs::path& file, int ready) {
    sqlite3* db = nullptr;
    int status = sqlite3_open(file.c_str(), &db) == SQLITE_OK ? 0 : 1;
    if (status == 0) sqlite3_busy_timeout(db, 5000);
    if (status == 0 && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) status = 2;
    const char signal = status == 0 ? 'L' : 'E';
    if (::write(ready, &signal, 1) != 1) status = 3;
    if (status == 0) {
        std::this_thread::sleep_for(kHeld);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    ::_exit(status);
}

std::int64_t CoinsReported(const std::string& lines) {
    std::int64_t coins = 0;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json attempt = nlohmann::json::parse(line, nullptr, false);
        if (attempt.is_object()) coins += attempt.value("coins_on_level", 0);
    }
    return coins;
}

std::int64_t CoinsStored(const fs::path& file) {
    sqlite3* db = nullptr;
    std::int64_t coins = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'coins'", -1, &select, nullptr);
        coins = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int64(select, 0) : 0;
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return coins;
}

void BM_LongestFrameDuringAForeignLock(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("velomire-bench-lock-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        Velomire::UI::ResetClassState();
        Velomire::App::Options options;
        options.headless = true;
        options.seed = 11;
        options.dataDir = folder.string();
        if (const char* assets = std::getenv("VELOMIRE_ASSETS")) options.assetsDir = assets;
        std::string output;
        double longest = 0.0;
        double longestOutside = 0.0;
        long long framesHeld = 0;
        int child = -1;
        int ready[2] = {-1, -1};
        Clock::time_point heldFrom{};
        Clock::time_point heldUntil{};
        Clock::time_point lastFrame{};
        {
            auto runtime = std::make_unique<Velomire::App::GameRuntime>(options);
            std::string error;
            if (!runtime->Start(error)) {
                state.SkipWithError(("the game did not start: " + error).c_str());
                break;
            }
            if (::pipe(ready) != 0) {
                state.SkipWithError("cannot make a pipe for the lock holder");
                break;
            }
            Velomire::App::Autoplay bot(*runtime, Velomire::App::BotStrategy::Create("smart"));
            bot.SetRunFrame([&] {
                // The lock is taken once the first coin is in the file, so writes meet it mid-race.
                if (child < 0 && Platform::PlayerSettings::GetInt("coins", 0) > 0) {
                    child = ::fork();
                    if (child == 0) HoldLock(folder / "velomire.db", ready[1]);
                    char signal = 0;
                    if (::read(ready[0], &signal, 1) == 1 && signal == 'L') {
                        heldFrom = Clock::now();
                        heldUntil = heldFrom + kHeld;
                    }
                }
                const Clock::time_point start = Clock::now();
                runtime->Frame();
                const Clock::time_point end = Clock::now();
                lastFrame = end;
                const double ms = std::chrono::duration<double, std::milli>(end - start).count();
                if (heldFrom != Clock::time_point{} && start < heldUntil) {
                    longest = std::max(longest, ms);
                    ++framesHeld;
                } else {
                    longestOutside = std::max(longestOutside, ms);
                }
            });
            char* text = nullptr;
            std::size_t size = 0;
            std::FILE* out = ::open_memstream(&text, &size);
            state.ResumeTiming();
            bot.Play(static_cast<int>(state.range(0)), out);
            state.PauseTiming();
            std::fclose(out);
            output.assign(text, size);
            std::free(text);
        }
        Velomire::UI::ResetClassState();
        int status = 0;
        if (child > 0) ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        if (heldFrom == Clock::time_point{} || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the lock holder did not take and release the lock");
            break;
        }
        if (lastFrame < heldUntil) {
            state.SkipWithError("the bot finished before the 3 s lock ended; play more levels");
            break;
        }
        state.counters["longest_frame_ms"] = longest;
        state.counters["longest_frame_unlocked_ms"] = longestOutside;
        state.counters["frames_during_lock"] = static_cast<double>(framesHeld);
        state.counters["coins_lost"] = static_cast<double>(CoinsReported(output) - CoinsStored(folder / "velomire.db"));
        state.ResumeTiming();
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LongestFrameDuringAForeignLock)->Arg(150)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
