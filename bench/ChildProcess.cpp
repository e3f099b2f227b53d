#include "bench/ChildProcess.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace Bench {

namespace fs = std::filesystem;

namespace {

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Waits up to `timeoutMs` for `pid` to end and reaps it with its resource use; false when it still runs.
bool WaitForExit(pid_t pid, int timeoutMs, int& status, rusage& usage) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        ::close(pidfd);
        if (ready <= 0) return false;
    }
    return ::wait4(pid, &status, 0, &usage) == pid;
}

void EndProcess(pid_t pid) {
    int status = 0;
    rusage usage{};
    ::kill(pid, SIGTERM);
    if (!WaitForExit(pid, 5000, status, usage)) {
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

}  // namespace

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::optional<RunningChild> SpawnChild(const std::string& program, const std::vector<std::string>& childArgs,
                                       const std::string& display, const fs::path& log, std::string& error) {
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
    std::vector<std::string> args = {program};
    args.insert(args.end(), childArgs.begin(), childArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return std::nullopt;
    }
    return RunningChild{pid};
}

std::optional<ChildCost> WaitChild(const RunningChild& child, double started, const fs::path& log, int timeoutMs,
                                   std::string& error) {
    int status = 0;
    rusage usage{};
    if (!WaitForExit(child.pid, timeoutMs, status, usage)) {
        EndProcess(child.pid);
        error = "the child did not exit within " + std::to_string(timeoutMs) + " ms";
        return std::nullopt;
    }
    ChildCost cost;
    cost.wallSeconds = Now() - started;
    cost.cpuSeconds = CpuSeconds(usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the child failed (status " + std::to_string(status) + "): " + LastLine(log);
        return std::nullopt;
    }
    return cost;
}

std::optional<ChildCost> RunChild(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& display, const fs::path& log, int timeoutMs, std::string& error) {
    const double started = Now();
    const std::optional<RunningChild> child = SpawnChild(program, args, display, log, error);
    if (!child) return std::nullopt;
    return WaitChild(*child, started, log, timeoutMs, error);
}

ScratchFolder::ScratchFolder(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("velomire-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
}

}  // namespace Bench
