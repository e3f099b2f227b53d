#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Bench {

/// What a child program cost, once it ended.
struct ChildCost {
    /// Seconds from spawning it to its exit.
    double wallSeconds = 0.0;
    /// CPU seconds it used, user and system, all its threads.
    double cpuSeconds = 0.0;
};

/// Runs `program` with `args` to its end under X display `display` (none when empty), its standard
/// error into `log`. Returns its cost, or nullopt with `error` naming why when it could not start,
/// failed (with its last line of standard error), or outlived `timeoutMs` (it is then ended).
std::optional<ChildCost> RunChild(const std::string& program, const std::vector<std::string>& args,
                                  const std::string& display, const std::filesystem::path& log, int timeoutMs,
                                  std::string& error);

/// A child started by SpawnChild and not yet waited for.
struct RunningChild {
    int pid = -1;
};

/// Starts `program` like RunChild does, without waiting; `error` says why when it returns nullopt.
std::optional<RunningChild> SpawnChild(const std::string& program, const std::vector<std::string>& args,
                                       const std::string& display, const std::filesystem::path& log,
                                       std::string& error);
/// Waits for a spawned child as RunChild does; `started` is its spawn time in seconds since the
/// steady clock's epoch.
std::optional<ChildCost> WaitChild(const RunningChild& child, double started, const std::filesystem::path& log,
                                   int timeoutMs, std::string& error);
/// Seconds since the steady clock's epoch, for WaitChild.
double Now();

/// A scratch folder for one benchmark (a data folder, children's logs), removed with everything
/// in it when it goes. `path` is empty when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path;
};

}  // namespace Bench
