/*
 * Runs a program as a child process and measures its wall and CPU time. RunChild reads the clock,
 * hands over to SpawnChild, then passes the start time and the process id to WaitChild, which
 * collects the exit status and resource usage. The log ties the two halves together: the child's
 * standard error goes there, and WaitChild quotes its last line when the child fails.
 */
#include "bench/ChildProcess.h"

#include "support/Subprocess.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace Bench {

namespace fs = std::filesystem;

namespace {

double CpuSeconds(const rusage& usage) {
    // User time of 1.7 s and system time of 2.6 s add up as 3 s plus 1,300,000 microseconds,
    // giving 4.3.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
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
    // Inherited DISPLAY entries were dropped above, so this is the only one; with an empty display
    // the child gets none.
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    TestSupport::SubprocessDef def;
    def.argv = {program};
    def.argv.insert(def.argv.end(), childArgs.begin(), childArgs.end());
    def.environment = std::move(env);
    // Truncating drops an earlier run's output, so a quoted last line belongs to this child.
    const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd < 0) {
        error = "cannot write " + log.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    def.stderrFd = logFd;
    int failure = 0;
    // The parent's log descriptor is closed before the result is checked, so both outcomes release
    // it. The error code comes back in failure, not errno, which close could overwrite.
    const pid_t pid = TestSupport::StartSubprocess(def, failure);
    ::close(logFd);
    if (pid < 0) {
        error = "cannot start " + program + ": " + std::strerror(failure);
        return std::nullopt;
    }
    return RunningChild{pid};
}

std::optional<ChildCost> WaitChild(const RunningChild& child, double started, const fs::path& log, int timeoutMs,
                                   std::string& error) {
    int status = 0;
    rusage usage{};
    if (!TestSupport::WaitForExit(child.pid, timeoutMs, status, &usage)) {
        TestSupport::EndSubprocess(child.pid);
        error = "the child did not exit within " + std::to_string(timeoutMs) + " ms";
        return std::nullopt;
    }
    ChildCost cost;
    // Taken before the log is read, so that work stays out of the wall time.
    cost.wallSeconds = Now() - started;
    cost.cpuSeconds = CpuSeconds(usage);
    // An exit code has meaning only after a normal exit, hence the order; death by a signal counts
    // as failure too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the child failed (" + TestSupport::DescribeStatus(status) + "): " + TestSupport::LastLine(log);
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
    // mkdtemp fills in the X's in place, so it needs a writable buffer; on failure path stays
    // empty.
    if (::mkdtemp(pattern.data())) path = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports failures without throwing, since an exception leaving a
    // destructor would end the program.
    if (!path.empty()) fs::remove_all(path, ignored);
}

}  // namespace Bench
