// How long the game takes from the process starting to its first frame: in a visible window on a
// virtual X server this benchmark starts itself, and headless. The game is run as a child with
// --quit-after-frames 1 (or --headless --frames 1), so each time also covers the exit after that
// frame. The in-process cases split the window's start into its parts.
#include "platform/haptics/Haptics.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlWindow.h"

#include "support/XvfbDisplay.h"

#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef VELOMIRE_BINARY
#error "VELOMIRE_BINARY must name the game's executable"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 20000;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Waits up to `timeoutMs` for `pid` to end and reaps it; false when it still runs.
bool WaitForExit(pid_t pid, int timeoutMs, int& status) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return ::waitpid(pid, &status, 0) == pid;
    pollfd p{pidfd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    ::close(pidfd);
    return ready > 0 && ::waitpid(pid, &status, 0) == pid;
}

void EndProcess(pid_t pid) {
    int status = 0;
    ::kill(pid, SIGTERM);
    if (!WaitForExit(pid, 5000, status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
}

std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

// A scratch folder for one benchmark: the game's data folder and the logs of its children.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "velomire-bench-startup-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path path;
};

// Runs the game with `args` to its end; the seconds from spawning it to its exit, or nullopt with
// `error` filled when it failed or outlived kWaitMs.
std::optional<double> RunGame(const std::vector<std::string>& gameArgs, const std::string& display, const fs::path& log,
                              std::string& error) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The game picks x11 from DISPLAY; an inherited video driver would bypass the display.
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("SDL_VIDEODRIVER=", 0) == 0) continue;
        env.push_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {VELOMIRE_BINARY};
    args.insert(args.end(), gameArgs.begin(), gameArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const Clock::time_point started = Clock::now();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = std::string("cannot start ") + VELOMIRE_BINARY + ": " + std::strerror(spawned);
        return std::nullopt;
    }
    int status = 0;
    if (!WaitForExit(pid, kWaitMs, status)) {
        EndProcess(pid);
        error = "the game did not exit within " + std::to_string(kWaitMs) + " ms";
        return std::nullopt;
    }
    const double seconds = Seconds(started, Clock::now());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the game failed (status " + std::to_string(status) + "): " + LastLine(log);
        return std::nullopt;
    }
    return seconds;
}

void TimeGame(benchmark::State& state, const std::vector<std::string>& extraArgs, bool windowed) {
    ScratchFolder scratch;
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
    ScratchFolder scratch;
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
