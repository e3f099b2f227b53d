#pragma once

#include <memory>
#include <optional>
#include <string>

namespace TestSupport {

/// The X server's own mouse, moved and pressed from outside through the XTest extension: the
/// events it makes are real server input, delivered to whichever window is under the pointer,
/// exactly as a hand on a mouse would make them. Every call waits until the server has handled
/// it and written the resulting events to the window's client, so a game that pumps its events
/// after the call sees them in that very pump.
class FakePointer {
public:
    /// A point on the X screen in pixels from its top-left corner.
    struct Point {
        int x = 0;
        int y = 0;
    };

    /// Connects to `display` (e.g. ":1"). On failure returns nullptr and one line in `error` (no
    /// such display, or the server lacks XTest).
    static std::unique_ptr<FakePointer> Open(const std::string& display, std::string& error);
    FakePointer(const FakePointer&) = delete;
    FakePointer& operator=(const FakePointer&) = delete;
    ~FakePointer();

    /// Moves the pointer to `at` on screen 0; with the left button held this is a drag.
    void MoveTo(Point at);
    /// Presses and releases the left button where the pointer is.
    void Press();
    void Release();

    /// Top-left corner on screen of the first top-level window titled `title`, as the server
    /// places it; nullopt when there is none (or it is not mapped yet).
    std::optional<Point> FindWindow(const std::string& title);

private:
    struct Connection;

    FakePointer() = default;
    void Button(bool down);

    std::unique_ptr<Connection> connection;
};

}  // namespace TestSupport
