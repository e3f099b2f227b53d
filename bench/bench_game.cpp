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
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/storage/MemorySettingsStore.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

/// Plays the game up to two seconds into a race (no steering); false if the race never started.
bool ReachMidRace(Velomire::App::GameRuntime& runtime) {
    for (int i = 0; i < 600 && !Velomire::GameManager::IsResetAvailable(); ++i) runtime.Frame();
    for (int i = 0; i < 120; ++i) runtime.Frame();
    Quarnix::Events::RequestGameStart.Call();
    for (int i = 0; i < 600 && !Velomire::GameManager::IsGameStarted(); ++i) runtime.Frame();
    if (!Velomire::GameManager::IsGameStarted()) return false;
    for (int i = 0; i < 120; ++i) runtime.Frame();
    return true;
}

/// One 1/60 s frame of the whole game two seconds into a race (no steering); "allocs/op" is the
/// heap allocations per frame, whose goal is 0.
void BM_MidRaceFrame(benchmark::State& state) {
    HeadlessGame game;
    if (!game.started) {
        state.SkipWithError("the game did not start");
        return;
    }
    Velomire::App::GameRuntime& runtime = *game.runtime;
    if (!ReachMidRace(runtime)) {
        state.SkipWithError("the race did not start");
        return;
    }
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

/// One physics step of the whole game mid-race (every frame's work divided by the steps it ran)
/// against the bare Box2D step of the same world and bodies, measured in the same run; "ratio" is
/// full / bare, whose goal is at most 1.5.
void BM_PhysicsStepOverhead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 120;
    HeadlessGame game;
    if (!game.started) {
        state.SkipWithError("the game did not start");
        return;
    }
    Velomire::App::GameRuntime& runtime = *game.runtime;
    auto* world = runtime.GetScene().FindSystem<Platform::PhysicsWorld2D>();
    if (!world || !ReachMidRace(runtime)) {
        state.SkipWithError("no physics world, or the race did not start");
        return;
    }
    double fullSeconds = 0.0;
    double bareSeconds = 0.0;
    long long fullSteps = 0;
    long long bareSteps = 0;
    const float step = runtime.GetScene().GetTime().fixedDeltaTime;
    for (auto _ : state) {
        const long long before = world->GetStepCount();
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kFrames; ++i) runtime.Frame();
        fullSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        const long long steps = world->GetStepCount() - before;
        fullSteps += steps;
        if (Velomire::GameManager::IsGameSucceed() || Velomire::GameManager::IsGameLosed()) {
            state.SkipWithError("the race ended inside the measurement; measure fewer frames");
            return;
        }
        start = Clock::now();
        for (long long i = 0; i < steps; ++i) world->StepWorldOnly(step);
        bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        bareSteps += steps;
    }
    if (fullSteps == 0 || bareSteps == 0 || bareSeconds <= 0.0) {
        state.SkipWithError("no physics step was measured");
        return;
    }
    const double full = fullSeconds / static_cast<double>(fullSteps);
    const double bare = bareSeconds / static_cast<double>(bareSteps);
    state.counters["full_step_us"] = full * 1e6;
    state.counters["bare_step_us"] = bare * 1e6;
    state.counters["ratio"] = full / bare;
}
BENCHMARK(BM_PhysicsStepOverhead)->Iterations(3)->Unit(benchmark::kMillisecond);

/// Start-up, headless and in process: the game runtime built and started (settings in memory) and
/// its first frame run.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto game = std::make_unique<HeadlessGame>();
        if (!game->started) {
            state.SkipWithError("the game did not start");
            return;
        }
        game->runtime->Frame();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
