// How long the game takes from the process starting to its first frame: in a visible window on a
// virtual X server this benchmark starts itself, and headless. The game is run as a child with
// --quit-after-frames 1 (or --headless --frames 1), so each time also covers the exit after that
// frame. The in-process cases split the window's start into its parts.
#include "platform/haptics/Haptics.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlWindow.h"

#include "bench/ChildProcess.h"
#include "support/XvfbDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifndef VELOMIRE_BINARY
#error "VELOMIRE_BINARY must name the game's executable"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 20000;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Runs the game with `args` to its end; the seconds from spawning it to its exit, or nullopt with
// `error` filled when it failed or outlived kWaitMs.
std::optional<double> RunGame(const std::vector<std::string>& args, const std::string& display, const fs::path& log,
                              std::string& error) {
    const std::optional<Bench::ChildCost> cost = Bench::RunChild(VELOMIRE_BINARY, args, display, log, kWaitMs, error);
    if (!cost) return std::nullopt;
    return cost->wallSeconds;
}

void TimeGame(benchmark::State& state, const std::vector<std::string>& extraArgs, bool windowed) {
    Bench::ScratchFolder scratch("bench-startup");
    if (scratch.path.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string error;
    std::unique_ptr<TestSupport::XvfbDisplay> display;
    if (windowed) {
        display = TestSupport::XvfbDisplay::Start({}, error);
        if (!display) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    std::vector<std::string> args = {"--data-dir", (scratch.path / "data").string(), "--seed", "1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const std::string displayName = display ? display->GetName() : std::string();
    const fs::path log = scratch.path / "game.log";
    // The first run makes the player's database; the timed ones open it, as every later launch does.
    if (!RunGame(args, displayName, log, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const std::optional<double> seconds = RunGame(args, displayName, log, error);
        if (!seconds) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(*seconds);
    }
}

// Process start to the first frame presented in a visible 540 × 960 window, and the exit after it.
void BM_WindowedStartToFirstFrame(benchmark::State& state) { TimeGame(state, {"--quit-after-frames", "1"}, true); }
BENCHMARK(BM_WindowedStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Process start to the first headless frame, and the exit after it.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) { TimeGame(state, {"--headless", "--frames", "1"}, false); }
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The parts of the window's start, in this process on the benchmark's own display: opening the
// window (SDL video, the window, its renderer and the renderer's fonts), the text measurer's
// fonts, and the game controller and haptic scan that the game now runs after its first frame.
class InProcessDisplay {
public:
    explicit InProcessDisplay(benchmark::State& state) {
        if (scratch.path.empty()) {
            state.SkipWithError("no scratch folder");
            return;
        }
        std::string error;
        display = TestSupport::XvfbDisplay::Start({}, error);
        if (!display) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (const char* old = std::getenv("DISPLAY")) previous = old;
        ::setenv("DISPLAY", display->GetName().c_str(), 1);
    }
    ~InProcessDisplay() {
        if (previous) {
            ::setenv("DISPLAY", previous->c_str(), 1);
        } else {
            ::unsetenv("DISPLAY");
        }
    }
    InProcessDisplay(const InProcessDisplay&) = delete;
    InProcessDisplay& operator=(const InProcessDisplay&) = delete;

    bool Ready() const { return display != nullptr; }

private:
    Bench::ScratchFolder scratch{"bench-startup"};
    std::unique_ptr<TestSupport::XvfbDisplay> display;
    std::optional<std::string> previous;
};

enum class Renderer { Gpu, Software };

void BM_OpenWindow(benchmark::State& state) {
    InProcessDisplay display(state);
    if (!display.Ready()) return;
    Platform::SdlWindow::Def def;
    def.videoDriver = "x11";
    def.softwareRenderer = static_cast<Renderer>(state.range(0)) == Renderer::Software;
    for (auto _ : state) {
        std::string error;
        const Clock::time_point started = Clock::now();
        std::unique_ptr<Platform::SdlWindow> window = Platform::SdlWindow::Create(def, error);
        const Clock::time_point opened = Clock::now();
        if (!window) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(Seconds(started, opened));
    }
    state.SetLabel(static_cast<Renderer>(state.range(0)) == Renderer::Software ? "software renderer" : "gpu renderer");
}
BENCHMARK(BM_OpenWindow)
    ->Arg(static_cast<int>(Renderer::Gpu))
    ->Arg(static_cast<int>(Renderer::Software))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_OpenTextMeasurer(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<Platform::SdlTextMeasurer> measurer = Platform::SdlTextMeasurer::Create({}, error);
        if (!measurer) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(measurer.get());
    }
}
BENCHMARK(BM_OpenTextMeasurer)->Unit(benchmark::kMillisecond);

// With the window open, as in the game.
void BM_StartHaptics(benchmark::State& state) {
    InProcessDisplay display(state);
    if (!display.Ready()) return;
    Platform::SdlWindow::Def def;
    def.videoDriver = "x11";
    std::string error;
    std::unique_ptr<Platform::SdlWindow> window = Platform::SdlWindow::Create(def, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        Platform::SdlHaptics haptics;
        benchmark::DoNotOptimize(haptics.HasDevice());
    }
}
BENCHMARK(BM_StartHaptics)->Unit(benchmark::kMillisecond);

}  // namespace
