// How long the game takes from the process starting to its first frame: in a visible window on a
// virtual X server this benchmark starts itself, and headless. The game is run as a child with
// --quit-after-frames 1 (or --headless --frames 1), so each time also covers the exit after that
// frame. The in-process cases split the window's start into its parts.
#include "platform/haptics/Haptics.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlTextMeasurer.h"
#include "platform/sdl/SdlWindow.h"

#include <benchmark/benchmark.h>
#include <sys/prctl.h>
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

// Starts Xvfb as a child the kernel ends should the benchmark die first. 0, or the errno of the
// failed start (ENOENT: not installed).
int Spawn(std::vector<char*>& argv, int logFd, int readyFd, int childFd, pid_t& pid) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid < 0) {
        const int failure = errno;
        ::close(report[0]);
        ::close(report[1]);
        return failure;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(logFd, 2);
        ::dup2(readyFd, childFd);
        ::execvp(argv[0], argv.data());
        const int failure = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    int failure = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got != static_cast<ssize_t>(sizeof failure)) return 0;
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    return failure;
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

// A virtual X server of the benchmark's own on a free display (Xvfb reports the number it took
// through -displayfd); ended, and only it, when this goes.
class VirtualDisplay {
public:
    static std::unique_ptr<VirtualDisplay> Start(const fs::path& log, std::string& error) {
        std::unique_ptr<VirtualDisplay> server(new VirtualDisplay());
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error = std::string("no pipe for Xvfb: ") + std::strerror(errno);
            return nullptr;
        }
        const int childFd = std::max(fds[1] + 1, 3);
        std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(childFd),
                                         "-screen",   "0",          "1080x1920x24",
                                         "-nolisten", "tcp",        "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int spawned = logFd < 0 ? errno : Spawn(argv, logFd, fds[1], childFd, server->pid);
        if (logFd >= 0) ::close(logFd);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            server->pid = -1;
            error = spawned == ENOENT ? "Xvfb is not installed; run scripts/install-deps (package xvfb)"
                                      : std::string("cannot start Xvfb: ") + std::strerror(spawned);
            return nullptr;
        }
        std::string reply;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
        while (reply.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{fds[0], POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buffer[32];
            const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fds[0]);
        if (reply.find('\n') == std::string::npos) {
            error = "Xvfb did not report a display: " + LastLine(log);
            return nullptr;
        }
        server->name = ":" + std::to_string(std::atoi(reply.c_str()));
        return server;
    }
    ~VirtualDisplay() {
        if (pid > 0) EndProcess(pid);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& GetName() const { return name; }

private:
    VirtualDisplay() = default;

    pid_t pid = -1;
    std::string name;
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
    std::unique_ptr<VirtualDisplay> display;
    if (windowed) {
        display = VirtualDisplay::Start(scratch.path / "xvfb.log", error);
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
        display = VirtualDisplay::Start(scratch.path / "xvfb.log", error);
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
    std::unique_ptr<VirtualDisplay> display;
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
