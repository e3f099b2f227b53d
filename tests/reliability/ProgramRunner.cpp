/*
 * Starts a program with its output and error tied to two pipes, collects both, and decides when to
 * kill it. The public run methods differ only in the deadline, line counts and action they hand to
 * Spawn, whose one loop does the waiting. Each pass checks the lines and time so far before it
 * polls, until both pipes close or the child is killed. The child is then reaped, and its wait
 * status settles the outcome.
 */
#include "ProgramRunner.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <unistd.h>

extern char** environ;

namespace Reliability {

std::string ProgramRunner::Binary() {
    const char* binary = std::getenv("VELOMIRE_BINARY");
    return binary ? binary : "";
}

ProgramRunner::Outcome ProgramRunner::Run(const std::string& binary, const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds killAfter, std::chrono::milliseconds limit) {
    // With a limit of 30000 ms, a killAfter of 500 gives a deadline of 500, and 0 gives 30000.
    return Spawn(binary, arguments, killAfter.count() > 0 ? std::min(killAfter, limit) : limit, 0);
}

ProgramRunner::Outcome ProgramRunner::RunUntilLines(const std::string& binary,
                                                    const std::vector<std::string>& arguments, int lines,
                                                    std::chrono::milliseconds limit) {
    return Spawn(binary, arguments, limit, lines);
}

ProgramRunner::Outcome ProgramRunner::RunWithAction(const std::string& binary,
                                                    const std::vector<std::string>& arguments, int lines,
                                                    const std::function<void()>& action, int killAtLines,
                                                    std::chrono::milliseconds limit) {
    return Spawn(binary, arguments, limit, killAtLines, lines, action);
}

ProgramRunner::Outcome ProgramRunner::Spawn(const std::string& binary, const std::vector<std::string>& arguments,
                                            std::chrono::milliseconds deadline, int killAtLines, int actionAtLines,
                                            const std::function<void()>& action) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies dup2 makes on 1 and
    // 2 stay open across the exec.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make pipes for " + binary);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or its reads would never see end of file after the
    // child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        throw std::runtime_error("cannot start " + binary);
    }

    Outcome outcome;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    bool outOpen = true;
    bool errOpen = true;
    char buffer[4096];
    while (outOpen || errOpen) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - (Clock::now() - started));
        // Only newlines count, so an unfinished last line does not. One read can bring several
        // lines, hence the >= tests below.
        const auto lines = std::count(outcome.out.begin(), outcome.out.end(), '\n');
        const bool enoughLines = killAtLines > 0 && lines >= killAtLines;
        // This comes before the kill check, so the action still runs when one read reaches both
        // line counts. Zeroing actionAtLines makes it run once.
        if (action && actionAtLines > 0 && lines >= actionAtLines) {
            action();
            actionAtLines = 0;
        }
        if (left.count() <= 0 || enoughLines) {
            kill(pid, SIGKILL);
            outcome.killed = true;
            break;
        }
        // poll skips a negative descriptor and leaves its revents at 0, so a closed pipe no longer
        // wakes the loop.
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? outcome.out : outcome.err).append(buffer, static_cast<std::size_t>(n));
            } else {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A signal does not change the status of a child that has already exited, so a normal exit
    // here overrides the kill.
    if (outcome.killed && WIFEXITED(status)) {
        // It finished between the last read and the signal.
        outcome.killed = false;
    }
    if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

}  // namespace Reliability
