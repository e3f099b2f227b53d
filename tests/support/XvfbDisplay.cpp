#include "support/XvfbDisplay.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace TestSupport {

namespace {

constexpr int kStopTimeoutMs = 5000;

// The last non-empty line the server wrote, for an error message.
std::string LastLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits up to `timeoutMs` for `pid` to end; true when it did and was reaped.
bool WaitForExit(pid_t pid, int timeoutMs, int& status) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return ::waitpid(pid, &status, WNOHANG) == pid;
    pollfd p{pidfd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    ::close(pidfd);
    return ready > 0 && ::waitpid(pid, &status, 0) == pid;
}

// Starts the server as a child the kernel ends should this process die first, so a test that
// crashes leaves no server behind. 0, or the errno of the failed start (ENOENT: not installed).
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
        // Only calls that are safe between fork and exec from here on.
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

}  // namespace

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(const Def& def, std::string& error) {
    std::unique_ptr<XvfbDisplay> server(new XvfbDisplay());
    std::string logTemplate = "/tmp/velomire-xvfb-XXXXXX";
    const int logFd = ::mkstemp(logTemplate.data());
    if (logFd < 0) {
        error = std::string("cannot start Xvfb: no log file in /tmp (") + std::strerror(errno) + ")";
        return nullptr;
    }
    server->logFile = logTemplate;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ::close(logFd);
        error = std::string("cannot start Xvfb: no pipe (") + std::strerror(errno) + ")";
        return nullptr;
    }
    // Any number but the pipe's own (and past the standard three), so the copy the server
    // inherits loses close-on-exec.
    const int childFd = std::max(fds[1] + 1, 3);
    const std::string fdText = std::to_string(childFd);
    const std::string screen =
        std::to_string(def.width) + "x" + std::to_string(def.height) + "x" + std::to_string(def.depth);
    // -noreset keeps the server as it is while clients come and go between runs.
    std::vector<std::string> args = {"Xvfb", "-displayfd", fdText, "-screen", "0",
                                     screen, "-nolisten",  "tcp",  "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = Spawn(argv, logFd, fds[1], childFd, server->pid);
    ::close(fds[1]);
    ::close(logFd);
    if (spawned != 0) {
        ::close(fds[0]);
        server->pid = -1;
        error = spawned == ENOENT ? "Xvfb is not installed (no Xvfb on PATH); install the xvfb package, e.g. with "
                                    "scripts/install-deps"
                                  : std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return nullptr;
    }

    // The server writes its display number and a newline once it takes clients.
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(def.readyTimeoutMs);
    bool closed = false;
    while (reply.find('\n') == std::string::npos && !closed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[32];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            closed = true;
        } else {
            reply.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fds[0]);

    char* end = nullptr;
    const long number = std::strtol(reply.c_str(), &end, 10);
    if (reply.find('\n') == std::string::npos || end == reply.c_str() || number < 0) {
        int status = 0;
        if (closed && WaitForExit(server->pid, kStopTimeoutMs, status)) {
            server->pid = -1;
            error = "Xvfb exited before it was ready (" + Describe(status) + "): " + LastLine(server->logFile);
        } else {
            error = "Xvfb did not report its display within " + std::to_string(def.readyTimeoutMs) +
                    " ms; its last words: " + LastLine(server->logFile);
        }
        return nullptr;
    }
    server->number = static_cast<int>(number);
    server->name = ":" + std::to_string(server->number);
    return server;
}

XvfbDisplay::~XvfbDisplay() { Stop(); }

void XvfbDisplay::Stop() {
    if (pid > 0) {
        int status = 0;
        ::kill(pid, SIGTERM);
        if (!WaitForExit(pid, kStopTimeoutMs, status)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        pid = -1;
    }
    if (!logFile.empty()) {
        ::unlink(logFile.c_str());
        logFile.clear();
    }
}

}  // namespace TestSupport
