#include "app/Autoplay.h"
#include "app/BotStrategy.h"
#include "app/GameRuntime.h"

#include "screens/ClassState.h"

#include "game/flow/GameManager.h"

#include "framework/events/Events.h"

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/storage/MemorySettingsStore.h"

#include "bench/AllocationCounter.h"
#include "bench/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Bench::HeadlessGame;
using Bench::ReachMidRace;

/// One full level played by the smart bot; "game_s_per_wall_s" is game seconds simulated per
/// wall second (start-up excluded).
void BM_HeadlessLevel(benchmark::State& state) {
    // Plays one level in a freshly started game; when `timed`, only the play itself runs with
    // timing on. Its game seconds are added to `gameSeconds`. An error when the game does not start
    // or the bot does not finish.
    auto playLevel = [&state](bool timed, double& gameSeconds) -> const char* {
        if (timed) state.PauseTiming();
        auto game = std::make_unique<HeadlessGame>();
        if (!game->started) return "the game did not start";
        Velomire::App::Autoplay bot(*game->runtime, Velomire::App::BotStrategy::Create("smart"));
        std::FILE* sink = std::tmpfile();
        const double before = game->runtime->GetScene().GetTime().time;
        if (timed) state.ResumeTiming();
        const bool finished = bot.Play(1, sink);
        if (timed) state.PauseTiming();
        gameSeconds += game->runtime->GetScene().GetTime().time - before;
        std::fclose(sink);
        game.reset();
        if (timed) state.ResumeTiming();
        return finished ? nullptr : "the bot did not finish the level";
    };
    // One level before the measured ones: the first a process plays runs on cold caches and a CPU
    // still clocking up (about a fifth slower), which is not the speed of steady play.
    double warmUp = 0.0;
    if (const char* error = playLevel(false, warmUp)) {
        state.SkipWithError(error);
        return;
    }
    double gameSeconds = 0.0;
    for (auto _ : state) {
        if (const char* error = playLevel(true, gameSeconds)) {
            state.SkipWithError(error);
            return;
        }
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

/// Adds up the wall time the loop spends inside its physics steps.
class StepStopwatch : public Platform::Scene::StepObserver {
public:
    using Clock = std::chrono::steady_clock;

    void StepBegan() override { began = Clock::now(); }
    void StepEnded() override {
        seconds += std::chrono::duration<double>(Clock::now() - began).count();
        ++steps;
    }

    double seconds = 0.0;
    long long steps = 0;

private:
    Clock::time_point began;
};

/// One physics step of the whole game mid-race, exactly what the loop runs per step (physics-step
/// hooks, physics-clock tweens, the Box2D step with its contact hooks, the 3D trigger sweep), against
/// the bare Box2D step of the same world and bodies in the same run. "ratio" is game / bare, whose
/// goal is at most 1.5. "frame_per_step_us" is a whole frame's work divided by the steps it ran, and
/// "frame_ratio" that against the bare step, for information.
void BM_PhysicsStepOverhead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 120;
    HeadlessGame game;
    if (!game.started) {
        state.SkipWithError("the game did not start");
        return;
    }
    Velomire::App::GameRuntime& runtime = *game.runtime;
    Platform::Scene& scene = runtime.GetScene();
    auto* world = scene.FindSystem<Platform::PhysicsWorld2D>();
    if (!world || !ReachMidRace(runtime)) {
        state.SkipWithError("no physics world, or the race did not start");
        return;
    }
    StepStopwatch stopwatch;
    double frameSeconds = 0.0;
    double bareSeconds = 0.0;
    long long bareSteps = 0;
    const float step = scene.GetTime().fixedDeltaTime;
    for (auto _ : state) {
        const long long before = world->GetStepCount();
        scene.SetStepObserver(&stopwatch);
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kFrames; ++i) runtime.Frame();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        scene.SetStepObserver(nullptr);
        const long long steps = world->GetStepCount() - before;
        if (Velomire::GameManager::IsGameSucceed() || Velomire::GameManager::IsGameLosed()) {
            state.SkipWithError("the race ended inside the measurement; measure fewer frames");
            return;
        }
        start = Clock::now();
        for (long long i = 0; i < steps; ++i) world->StepWorldOnly(step);
        bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        bareSteps += steps;
    }
    if (stopwatch.steps == 0 || bareSteps != stopwatch.steps || bareSeconds <= 0.0) {
        state.SkipWithError("no physics step was measured, or the world stepped outside the loop's steps");
        return;
    }
    const double gameStep = stopwatch.seconds / static_cast<double>(stopwatch.steps);
    const double bare = bareSeconds / static_cast<double>(bareSteps);
    const double framePerStep = frameSeconds / static_cast<double>(stopwatch.steps);
    state.counters["game_step_us"] = gameStep * 1e6;
    state.counters["bare_step_us"] = bare * 1e6;
    state.counters["ratio"] = gameStep / bare;
    state.counters["frame_per_step_us"] = framePerStep * 1e6;
    state.counters["frame_ratio"] = framePerStep / bare;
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
