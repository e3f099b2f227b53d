#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

/// How to start a child program for a test or a benchmark.
struct SubprocessDef {
    /// The program and its arguments; a program name without a slash is looked up on PATH.
    std::vector<std::string> argv;
    /// Its whole environment as NAME=value entries; unset, it inherits this process's own.
    std::optional<std::vector<std::string>> environment;
    /// Where its standard error goes; -1 for nowhere. Standard input and output are /dev/null.
    int stderrFd = -1;
    /// One more descriptor it inherits, as number `passedFdAs` (3 or more), e.g. a pipe it reports
    /// on; -1 for none.
    int passedFd = -1;
    int passedFdAs = -1;
};

/// Starts a child that the kernel ends should this process die first, so a test or benchmark that
/// crashes leaves nothing running. Returns its process id, or -1 with the errno of the failed
/// start in `failure` (ENOENT: no such program).
pid_t StartSubprocess(const SubprocessDef& def, int& failure);

/// Waits up to `timeoutMs` for child `pid` to end and reaps it, its resource use (all its threads)
/// into `usage` when given. False when it still runs.
bool WaitForExit(pid_t pid, int timeoutMs, int& status, rusage* usage = nullptr);

/// Ends child `pid`: terminate, up to `graceMs` to go, then kill; reaped either way.
void EndSubprocess(pid_t pid, int graceMs = 5000);

/// "exit code N" or "signal N", for an error message.
std::string DescribeStatus(int status);

/// The last non-empty line of a child's log, for an error message.
std::string LastLine(const std::filesystem::path& file);

}  // namespace TestSupport
