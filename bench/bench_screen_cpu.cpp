// CPU the game spends per frame on its start screen in a visible window, beside two bare windows
// that only clear and present: one made by the game's own window code, so on the renderer the
// game picks (SDL's software one when the GPU driver draws on the CPU, as under Xvfb), and a plain
// SDL window on the renderer SDL picks by itself. All three run on one virtual X server this
// benchmark starts itself, at 60 frames a second. Each side runs twice, for a short and a long number of frames; the
// difference of their CPU times over the difference of their frames leaves out the start-up, the
// splash and the first seconds in which the waiting wheel and camera settle, so the figures are
// steady frames of the start screen. game/bare and game/sdl_bare are the ratios.
#include "bench/ChildProcess.h"
#include "support/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef VELOMIRE_BINARY
#error "VELOMIRE_BINARY must name the game's executable"
#endif
#ifndef VELOMIRE_BARE_WINDOW
#error "VELOMIRE_BARE_WINDOW must name the bare window's executable"
#endif

namespace {

// The splash has lifted and the start screen stands still well before this many frames (6 s).
constexpr int kShortFrames = 360;
constexpr int kLongFrames = kShortFrames + 600;
constexpr int kWaitMs = 60000;

struct Costs {
    Bench::ChildCost game;
    Bench::ChildCost bare;
    Bench::ChildCost sdlBare;
};

// The game and the two bare windows side by side, each for `frames` frames.
std::optional<Costs> RunSideBySide(int frames, const std::string& display, const Bench::ScratchFolder& scratch,
                                   std::string& error) {
    const std::vector<std::string> gameArgs = {
        "--data-dir", (scratch.path / "data").string(), "--seed", "1", "--quit-after-frames", std::to_string(frames)};
    const double started = Bench::Now();
    const auto game = Bench::SpawnChild(VELOMIRE_BINARY, gameArgs, display, scratch.path / "game.log", error);
    if (!game) return std::nullopt;
    const auto bare =
        Bench::SpawnChild(VELOMIRE_BARE_WINDOW, {std::to_string(frames)}, display, scratch.path / "bare.log", error);
    const auto sdlBare = Bench::SpawnChild(VELOMIRE_BARE_WINDOW, {std::to_string(frames), "--sdl-default"}, display,
                                           scratch.path / "sdl-bare.log", error);
    const auto gameCost = Bench::WaitChild(*game, started, scratch.path / "game.log", kWaitMs, error);
    if (!bare || !sdlBare || !gameCost) return std::nullopt;
    const auto bareCost = Bench::WaitChild(*bare, started, scratch.path / "bare.log", kWaitMs, error);
    const auto sdlBareCost = Bench::WaitChild(*sdlBare, started, scratch.path / "sdl-bare.log", kWaitMs, error);
    if (!bareCost || !sdlBareCost) return std::nullopt;
    return Costs{*gameCost, *bareCost, *sdlBareCost};
}

void BM_StartScreenCpuPerFrame(benchmark::State& state) {
    Bench::ScratchFolder scratch("bench-screen-cpu");
    std::string error;
    auto display = TestSupport::XvfbDisplay::Start({}, error);
    if (scratch.path.empty() || !display) {
        state.SkipWithError(scratch.path.empty() ? "no scratch folder" : error.c_str());
        return;
    }
    // The first run makes the player's database; the measured ones open it, as every later launch does.
    if (!RunSideBySide(1, display->GetName(), scratch, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double gameMs = 0.0;
    double bareMs = 0.0;
    double sdlBareMs = 0.0;
    for (auto _ : state) {
        const auto shortRun = RunSideBySide(kShortFrames, display->GetName(), scratch, error);
        const auto longRun = shortRun ? RunSideBySide(kLongFrames, display->GetName(), scratch, error) : std::nullopt;
        if (!longRun) {
            state.SkipWithError(error.c_str());
            return;
        }
        constexpr double frames = kLongFrames - kShortFrames;
        const double game = (longRun->game.cpuSeconds - shortRun->game.cpuSeconds) / frames * 1e3;
        const double bare = (longRun->bare.cpuSeconds - shortRun->bare.cpuSeconds) / frames * 1e3;
        const double sdlBare = (longRun->sdlBare.cpuSeconds - shortRun->sdlBare.cpuSeconds) / frames * 1e3;
        gameMs += game;
        bareMs += bare;
        sdlBareMs += sdlBare;
        state.SetIterationTime(game / 1e3);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["game_cpu_ms_per_frame"] = gameMs / runs;
    state.counters["bare_cpu_ms_per_frame"] = bareMs / runs;
    state.counters["sdl_bare_cpu_ms_per_frame"] = sdlBareMs / runs;
    state.counters["game/bare"] = bareMs > 0.0 ? gameMs / bareMs : 0.0;
    state.counters["game/sdl_bare"] = sdlBareMs > 0.0 ? gameMs / sdlBareMs : 0.0;
}
BENCHMARK(BM_StartScreenCpuPerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
