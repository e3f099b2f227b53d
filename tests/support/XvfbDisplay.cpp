/*
 * Runs a private Xvfb for as long as its object lives. Start opens a log file and a pipe, launches
 * the server with both, then reads the pipe until a full line with the display number arrives, the
 * pipe closes or the time runs out. The object holds the process id and log path as soon as each
 * exists, so a failed start is cleaned up by the same Stop that the destructor calls.
 */
#include "support/XvfbDisplay.h"

#include "support/Subprocess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace TestSupport {

namespace {

constexpr int kStopTimeoutMs = 5000;
// The number under which the server gets the pipe it reports its display on.
constexpr int kReadyFd = 3;

}  // namespace

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(const Def& def, std::string& error) {
    std::unique_ptr<XvfbDisplay> server(new XvfbDisplay());
    // mkostemp writes the chosen name over the X's in place, so afterwards this string is the real
    // path.
    std::string logTemplate = "/tmp/velomire-xvfb-XXXXXX";
    const int logFd = ::mkostemp(logTemplate.data(), O_CLOEXEC);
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
    const std::string screen =
        std::to_string(def.width) + "x" + std::to_string(def.height) + "x" + std::to_string(def.depth);
    SubprocessDef child;
    // -noreset keeps the server as it is while clients come and go between runs.
    child.argv = {"Xvfb", "-displayfd", std::to_string(kReadyFd), "-screen", "0", screen, "-nolisten",
                  "tcp",  "-noreset"};
    child.stderrFd = logFd;
    // This process closes its own copy of the write end after the start; while it stayed open,
    // read could not report end of file when the server exits.
    child.passedFd = fds[1];
    child.passedFdAs = kReadyFd;
    int spawned = 0;
    server->pid = StartSubprocess(child, spawned);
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
    // One fixed deadline covers the whole loop: with 10000 ms allowed and 300 gone, the next poll
    // waits at most 9700, so interruptions and partial reads don't extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(def.readyTimeoutMs);
    bool closed = false;
    // The number may arrive in pieces, say "1" and then "2\n"; only the newline shows that it is
    // whole, as "1" alone would name another display.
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
    // "12\n" passes as 12, while a bare "\n" has its newline but no digits, which leaves `end` at
    // the start of the text.
    if (reply.find('\n') == std::string::npos || end == reply.c_str() || number < 0) {
        int status = 0;
        if (closed && WaitForExit(server->pid, kStopTimeoutMs, status)) {
            // The wait has already reaped the server, so its id is dropped; otherwise Stop would
            // signal a number the system may have given to another process.
            server->pid = -1;
            error = "Xvfb exited before it was ready (" + DescribeStatus(status) + "): " + LastLine(server->logFile);
        } else {
            // The log is read before returning, because destroying `server` on the way out deletes
            // it.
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
    // Each member is reset once its resource is gone, so a repeated call finds nothing left to do.
    if (pid > 0) {
        EndSubprocess(pid, kStopTimeoutMs);
        pid = -1;
    }
    if (!logFile.empty()) {
        ::unlink(logFile.c_str());
        logFile.clear();
    }
}

}  // namespace TestSupport
