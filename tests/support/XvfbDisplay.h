#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace TestSupport {

/// A virtual X server of its own for one test or benchmark: `Xvfb -displayfd FD -screen 0 WxHxD
/// -nolisten tcp` on the first free display number, which the server writes to the pipe once it
/// accepts clients. Start waits for that line for a bounded time; the destructor ends only this
/// server (terminate, a bounded wait, then kill) and reaps it.
///
///     std::string error;
///     auto xvfb = TestSupport::XvfbDisplay::Start({}, error);
///     ASSERT_TRUE(xvfb) << error;
///     // xvfb->GetName() is ":N", for DISPLAY or XOpenDisplay
class XvfbDisplay {
public:
    struct Def {
        /// Screen size in pixels, e.g. a portrait phone's 1080 × 1920, and colour depth in bits.
        int width = 1080;
        int height = 1920;
        int depth = 24;
        /// Longest wait for the server to report its display, milliseconds; usually it takes 50 to 300.
        int readyTimeoutMs = 10000;
    };

    /// Starts a server. On failure returns nullptr and one line in `error`: Xvfb not installed (with
    /// how to get it), it exited (with its last words), or it did not get ready in time.
    static std::unique_ptr<XvfbDisplay> Start(const Def& def, std::string& error);
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    ~XvfbDisplay();

    /// The display name, e.g. ":1".
    const std::string& GetName() const { return name; }
    /// The server's display number, e.g. 1.
    int GetNumber() const { return number; }
    /// The server's process id.
    pid_t GetPid() const { return pid; }

private:
    XvfbDisplay() = default;
    /// Ends the server if it still runs and reaps it; safe to call twice.
    void Stop();

    pid_t pid = -1;
    int number = -1;
    std::string name;
    /// Where the server's standard error goes, read back when it fails to start.
    std::string logFile;
};

}  // namespace TestSupport
