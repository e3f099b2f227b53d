#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"
#include "framework/core/ApplicationManagerLoader.h"
#include "framework/core/ScriptableManager.h"
#include "framework/core/TweenManager.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "game/flow/GameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/storage/MemorySettingsStore.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

void ResetProcessState() {
    Quarnix::Events::ClearAllForTests();
    Quarnix::Pool::PoolsManager::ResetForTests();
    Quarnix::Scriptable::ScriptableManager::ResetForTests();
    Quarnix::Core::ApplicationManagerLoader::ResetForTests();
    Quarnix::Core::TweenManager::ResetForTests();
    Platform::Application::ResetForTests();
}

/// The whole game, headless, with its settings in memory so the disk does not enter the figures.
class HeadlessGame {
public:
    HeadlessGame() {
        ResetProcessState();
        Velomire::App::Options options;
        options.headless = true;
        options.seed = 5;
        runtime = std::make_unique<Velomire::App::GameRuntime>(options);
        runtime->UseSettingsStore(&settings);
        std::string error;
        started = runtime->Start(error);
        if (!started) std::fprintf(stderr, "bench_game: the game did not start: %s\n", error.c_str());
    }
    ~HeadlessGame() {
        runtime.reset();
        ResetProcessState();
    }

    bool started = false;
    Platform::MemorySettingsStore settings;
    std::unique_ptr<Velomire::App::GameRuntime> runtime;
};

/// One full level played by the smart bot; "game_s_per_wall_s" is game seconds simulated per
/// wall second (start-up excluded).
void BM_HeadlessLevel(benchmark::State& state) {
    double gameSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<HeadlessGame>();
        if (!game->started) {
            state.SkipWithError("the game did not start");
            return;
        }
        Velomire::App::Autoplay bot(*game->runtime, Velomire::App::BotStrategy::Create("smart"));
        std::FILE* sink = std::tmpfile();
        const double before = game->runtime->GetScene().GetTime().time;
        state.ResumeTiming();
        const bool finished = bot.Play(1, sink);
        state.PauseTiming();
        gameSeconds += game->runtime->GetScene().GetTime().time - before;
        std::fclose(sink);
        if (!finished) {
            state.SkipWithError("the bot did not finish the level");
            return;
        }
        game.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

/// One 1/60 s frame of the whole game two seconds into a race (no steering); "allocs/op" is the
/// heap allocations per frame, whose goal is 0.
void BM_MidRaceFrame(benchmark::State& state) {
    HeadlessGame game;
    if (!game.started) {
        state.SkipWithError("the game did not start");
        return;
    }
    Velomire::App::GameRuntime& runtime = *game.runtime;
    for (int i = 0; i < 600 && !Velomire::GameManager::IsResetAvailable(); ++i) runtime.Frame();
    for (int i = 0; i < 120; ++i) runtime.Frame();
    Quarnix::Events::RequestGameStart.Call();
    for (int i = 0; i < 600 && !Velomire::GameManager::IsGameStarted(); ++i) runtime.Frame();
    if (!Velomire::GameManager::IsGameStarted()) {
        state.SkipWithError("the race did not start");
        return;
    }
    for (int i = 0; i < 120; ++i) runtime.Frame();
    Bench::AllocationScope allocations;
    for (auto _ : state) {
        runtime.Frame();
        if (!Velomire::GameManager::IsGameStarted() || Velomire::GameManager::IsGameSucceed() ||
            Velomire::GameManager::IsGameLosed()) {
            state.SkipWithError("the race ended inside the measurement; measure fewer frames");
            return;
        }
    }
    allocations.Report(state);
}
BENCHMARK(BM_MidRaceFrame)->Iterations(240);

}  // namespace
