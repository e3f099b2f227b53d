/*
 * Starts child programs, waits for them with a time limit, ends them and words how they ended. A
 * start forks, and the child sends its errno back over a close-on-exec pipe if the exec fails, so
 * the caller learns of a missing program at once rather than from a later exit code. A pid that a
 * start returned stays the caller's to reap, through a wait that succeeds or through the ending
 * call, which builds on that same wait.
 */
#include "support/Subprocess.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

namespace {

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged until the exec. The closing nullptr is the end mark that execvpe needs.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t StartSubprocess(const SubprocessDef& def, int& failure) {
    failure = 0;
    if (def.argv.empty()) {
        failure = EINVAL;
        return -1;
    }
    // Everything the child needs is built here: between fork and exec it may not allocate.
    std::vector<std::string> args = def.argv;
    std::vector<char*> argv = Pointers(args);
    std::vector<std::string> env = def.environment.value_or(std::vector<std::string>{});
    std::vector<char*> envp = Pointers(env);
    // An environment that is set but empty gives the child no variables at all; only an unset one
    // falls back to `environ`.
    char** const environment = def.environment ? envp.data() : environ;

    // The child writes its exec's errno here; the pipe closes unwritten when the exec succeeds.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        failure = errno;
        return -1;
    }
    // Taken before the fork so the child can compare: if this process died before prctl took
    // effect, no death signal would come, but getppid then differs and the child leaves by itself.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        failure = errno;
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // Only calls that are safe between fork and exec from here on.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(def.stderrFd >= 0 ? def.stderrFd : devNull, 2);
        if (def.passedFd >= 0) {
            // dup2 onto the same number changes nothing and would leave close-on-exec set, so the
            // flag is cleared by hand; a copy on another number starts without it.
            if (def.passedFd == def.passedFdAs) {
                ::fcntl(def.passedFd, F_SETFD, 0);
            } else {
                ::dup2(def.passedFd, def.passedFdAs);
            }
        }
        ::execvpe(argv[0], argv.data(), environment);
        const int execFailure = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &execFailure, sizeof execFailure);
        ::_exit(127);
    }
    ::close(report[1]);
    int execFailure = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &execFailure, sizeof execFailure);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A successful exec closes the write end, so read returns 0 and the child is left running; a
    // whole int means the exec failed, and that child is reaped here.
    if (got != static_cast<ssize_t>(sizeof execFailure)) return pid;
    ::waitpid(pid, nullptr, 0);
    failure = execFailure;
    return -1;
}

bool WaitForExit(pid_t pid, int timeoutMs, int& status, rusage* usage) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int ready = 0;
        do {
            ready = ::poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        ::close(pidfd);
        // On a timeout poll returns 0 and wait4 is skipped, so the child stays unreaped and can be
        // waited for again.
        return ready > 0 && ::wait4(pid, &status, 0, usage) == pid;
    }
    // A kernel without process descriptors: look every few milliseconds instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const pid_t reaped = ::wait4(pid, &status, WNOHANG, usage);
        if (reaped == pid) return true;
        // A negative result, such as for a pid that is no child of this process, ends the wait at
        // once instead of using up the timeout.
        if (reaped < 0 || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void EndSubprocess(pid_t pid, int graceMs) {
    int status = 0;
    ::kill(pid, SIGTERM);
    if (!WaitForExit(pid, graceMs, status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string LastLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

}  // namespace TestSupport
