#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Reliability {

/// Runs the game program as a child process with its standard output and error captured, for
/// tests that must watch it die or start from damaged files.
class ProgramRunner {
public:
    /// How a run ended.
    struct Outcome {
        /// True when the runner killed the child (it did not exit on its own first).
        bool killed = false;
        /// The child's exit code when it exited; -1 when it was killed or died of a signal.
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    /// The program under test, from VELOMIRE_BINARY; empty when the variable is not set.
    static std::string Binary();
    /// Starts `binary` with `arguments`, and sends SIGKILL if it is still running once `killAfter`
    /// has passed (a wait on the child's pipes, not a sleep). A zero `killAfter` never kills; the
    /// run is then killed only at the `limit` safety bound and reported as killed.
    static Outcome Run(const std::string& binary, const std::vector<std::string>& arguments,
                       std::chrono::milliseconds killAfter, std::chrono::milliseconds limit);
    /// Starts `binary` and sends SIGKILL as soon as its standard output holds `lines` whole lines
    /// (or once `limit` has passed): for tests of what a run has written before it dies.
    static Outcome RunUntilLines(const std::string& binary, const std::vector<std::string>& arguments, int lines,
                                 std::chrono::milliseconds limit);

    /// Starts `binary`, calls `action` once its standard output holds `lines` whole lines (the
    /// program runs on meanwhile: a disk filled, a lock taken), and lets it run to its end, or
    /// sends SIGKILL once it holds `killAtLines` lines (when above 0) or at the `limit` bound.
    static Outcome RunWithAction(const std::string& binary, const std::vector<std::string>& arguments, int lines,
                                 const std::function<void()>& action, int killAtLines, std::chrono::milliseconds limit);

private:
    static Outcome Spawn(const std::string& binary, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds deadline, int killAtLines, int actionAtLines = 0,
                         const std::function<void()>& action = {});
};

}  // namespace Reliability
