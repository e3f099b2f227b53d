#include "support/FakePointer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace TestSupport {

struct FakePointer::Connection {
    Display* display = nullptr;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

std::unique_ptr<FakePointer> FakePointer::Open(const std::string& name, std::string& error) {
    std::unique_ptr<FakePointer> pointer(new FakePointer());
    pointer->connection = std::make_unique<Connection>();
    Display* display = XOpenDisplay(name.c_str());
    if (!display) {
        error = "cannot connect to the X display " + name + " to move its pointer";
        return nullptr;
    }
    pointer->connection->display = display;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        error = "the X display " + name + " has no XTest extension, so its pointer cannot be moved from outside";
        return nullptr;
    }
    return pointer;
}

FakePointer::~FakePointer() = default;

namespace {

// The server handles a fake event inside the request, queueing what it makes for the window's
// client, but writes that client's queue when it next flushes every client, which may be just
// after our own reply. A second round trip starts only after that flush, so once it returns the
// window's client has its events on its socket.
void Settle(Display* display) {
    XSync(display, False);
    XSync(display, False);
}

}  // namespace

void FakePointer::MoveTo(Point at) {
    Display* display = connection->display;
    XTestFakeMotionEvent(display, 0, at.x, at.y, CurrentTime);
    XFlush(display);
    Settle(display);
}

void FakePointer::Press() { Button(true); }

void FakePointer::Release() { Button(false); }

void FakePointer::Button(bool down) {
    Display* display = connection->display;
    XTestFakeButtonEvent(display, Button1, down ? True : False, CurrentTime);
    XFlush(display);
    Settle(display);
}

std::optional<FakePointer::Point> FakePointer::FindWindow(const std::string& title) {
    Display* display = connection->display;
    const Window root = DefaultRootWindow(display);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return std::nullopt;
    std::optional<Point> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        char* name = nullptr;
        if (!XFetchName(display, children[i], &name) || !name) continue;
        const bool match = title == name;
        XFree(name);
        if (!match) continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        if (XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child)) found = Point{x, y};
    }
    if (children) XFree(children);
    return found;
}

}  // namespace TestSupport
