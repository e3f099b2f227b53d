/*
 * Pushes made-up SDL events into the queue and checks what the window makes of them: pointer
 * events, lifecycle calls, controls, quit requests and new sizes. The helpers only queue an event;
 * nothing reaches the sinks or the scene until PumpEvents runs, so the tests push first, pump, and
 * then look. The recorders keep what they hear in order. SDL counts y down from the top edge while
 * the game counts it up from the bottom, and many expected numbers come from that flip.
 */
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/state/ClassState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerSink.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Platform {
namespace {

struct Received {
    char kind;  // 'd'own, 'm'ove (drag), 'u'p
    PointerEventData data;
};

class RecordingSink : public PointerSink {
public:
    void OnPointerDown(const PointerEventData& e) override { events.push_back({'d', e}); }
    void OnPointerDrag(const PointerEventData& e) override { events.push_back({'m', e}); }
    void OnPointerUp(const PointerEventData& e) override { events.push_back({'u', e}); }
    std::vector<Received> events;
};

// Turns both lifecycle callbacks into words in one list, so a test can check their order against
// each other.
class LifecycleListener : public Component {
public:
    std::vector<std::string> heard;

protected:
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
};

::testing::AssertionResult Is(const Received& r, char kind, int id, Vector2 position, Vector2 delta) {
    // Floats are compared exactly, which works because the positions expected here are whole
    // pixels.
    const PointerEventData& e = r.data;
    if (r.kind == kind && e.pointerId == id && e.position.x == position.x && e.position.y == position.y &&
        e.delta.x == delta.x && e.delta.y == delta.y) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got '" << r.kind << "' pointer " << e.pointerId << " at (" << e.position.x
                                         << ", " << e.position.y << ") delta (" << e.delta.x << ", " << e.delta.y
                                         << ")";
}

/// A hidden 540 × 960 window on SDL's dummy video driver: no display, no GPU and no EGL needed.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The quit request is kept outside the window and would leak from one test into the next,
        // so it is cleared here and again in TearDown.
        ResetClassState();
        SdlWindow::Def def;
        def.hidden = true;
        def.softwareRenderer = true;
        def.vsync = false;
        def.videoDriver = "dummy";
        std::string error;
        window = SdlWindow::Create(def, error);
        ASSERT_NE(window, nullptr) << "the SDL window on the dummy video driver did not open: " << error;
        window->SetPointerSink(&sink);
        window->AttachScene(&scene);
        // Opening the window may queue events of its own. They are handled now and the record is
        // emptied, so a test sees only what it pushes.
        window->PumpEvents();
        sink.events.clear();
    }
    void TearDown() override { ResetClassState(); }

    // Takes SDL's window pixels, with y growing downwards. A motion event ignores the button, and
    // a which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->GetWindowId();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = window->GetWindowId();
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Here x and y are fractions of the window from 0 to 1, as SDL reports touches, and not
    // pixels.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Fills in the key symbol but no scancode, modifier or repeat count; the control sink test
    // needs those and builds its own events.
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window->GetWindowId();
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->GetWindowId();
        e.window.event = static_cast<Uint8>(id);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The window is given pointers to the scene and the sink, so it is declared last and destroyed
    // before them.
    Scene scene;
    RecordingSink sink;
    std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, OpensPortraitAtTheDefaultSize) {
    EXPECT_EQ(window->GetScreenSize().x, 540.0f);
    EXPECT_EQ(window->GetScreenSize().y, 960.0f);
    EXPECT_EQ(window->GetVideoDriverName(), "dummy");
    EXPECT_EQ(window->GetRenderBackend().GetRendererName(), "software");
}

TEST_F(SdlWindowTest, MousePressDragReleaseBecomesDownDragUpWithYUp) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Mouse(SDL_MOUSEMOTION, 110, 150);
    Mouse(SDL_MOUSEMOTION, 110, 150);
    Mouse(SDL_MOUSEMOTION, 104, 260);
    Mouse(SDL_MOUSEBUTTONUP, 104, 262);
    window->PumpEvents();
    ASSERT_EQ(sink.events.size(), 4u) << "a motion that does not move is no drag";
    // The height of 960 less SDL's y gives the game's y: 200 becomes 760 and 150 becomes 810, so
    // the first drag has a delta of +50. The release at 262 becomes 698, 2 below the last drag at
    // 700, and carries that last bit of movement itself.
    EXPECT_TRUE(Is(sink.events[0], 'd', 0, {100, 760}, {0, 0}));
    EXPECT_TRUE(Is(sink.events[1], 'm', 0, {110, 810}, {10, 50})) << "moving up the screen is a positive delta";
    EXPECT_TRUE(Is(sink.events[2], 'm', 0, {104, 700}, {-6, -110}));
    EXPECT_TRUE(Is(sink.events[3], 'u', 0, {104, 698}, {0, -2}));
    // The press position stays at 960 - 200 = 760 however far the drag has gone.
    EXPECT_EQ(sink.events[2].data.pressPosition.y, 760.0f);
}

TEST_F(SdlWindowTest, HoverOtherButtonsAndTouchMirroredMiceSendNothing) {
    Mouse(SDL_MOUSEMOTION, 50, 50);
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_RIGHT);
    Mouse(SDL_MOUSEBUTTONUP, 50, 50, SDL_BUTTON_RIGHT);
    // SDL can report one touch both as a finger and as a mouse. Taking both would press twice, so
    // the mirrored mouse has to be dropped.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEMOTION, 60, 60, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    window->PumpEvents();
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(SdlWindowTest, FingersGetTheirOwnPointerIdsInPixels) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 9, 0.1f, 0.9f);
    Finger(SDL_FINGERMOTION, 7, 0.5f, 0.2f);
    Finger(SDL_FINGERUP, 7, 0.5f, 0.2f);
    Finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f);
    window->PumpEvents();
    ASSERT_EQ(sink.events.size(), 5u);
    // Fractions become pixels and y is flipped: 0.5 of 540 is 270, and 0.25 from the top of 960 is
    // 720. Finger ids start at 1, as 0 is the mouse, and do not follow SDL's own 7 and 9.
    EXPECT_TRUE(Is(sink.events[0], 'd', 1, {270, 720}, {0, 0}));
    EXPECT_TRUE(Is(sink.events[1], 'd', 2, {54, 96}, {0, 0}));
    // Moving from 0.25 to 0.2 is 0.05 of 960, so 48 pixels up.
    EXPECT_TRUE(Is(sink.events[2], 'm', 1, {270, 768}, {0, 48}));
    EXPECT_TRUE(Is(sink.events[3], 'u', 1, {270, 768}, {0, 0}));
    EXPECT_TRUE(Is(sink.events[4], 'd', 1, {135, 480}, {0, 0})) << "a lifted finger's id is free again";
}

TEST_F(SdlWindowTest, LosingFocusReleasesHeldPointersAndTellsTheScene) {
    LifecycleListener& listener = scene.CreateObject("Listener").AddComponent<LifecycleListener>();
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->PumpEvents();
    ASSERT_EQ(sink.events.size(), 2u);
    // The release comes at the last known position, 960 - 10 = 950, with no movement, although no
    // button-up event was pushed.
    EXPECT_TRUE(Is(sink.events[1], 'u', 0, {10, 950}, {0, 0}));
    // The second MINIMIZED changes nothing, so the scene hears one pause for the two events.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_FALSE(window->IsPaused());
}

TEST_F(SdlWindowTest, EscapeAndTheCloseButtonAskToQuitAndF3TogglesTheOverlay) {
    Key(SDLK_F3);
    window->PumpEvents();
    EXPECT_TRUE(window->GetRenderBackend().IsOverlayVisible());
    EXPECT_FALSE(Application::IsQuitRequested());
    // The overlay is still on from the first press, so this one must turn it off. Escape quits
    // here because no control sink is set.
    Key(SDLK_F3);
    Key(SDLK_ESCAPE);
    window->PumpEvents();
    EXPECT_FALSE(window->GetRenderBackend().IsOverlayVisible());
    EXPECT_TRUE(Application::IsQuitRequested());

    ResetClassState();  // a quit request is never withdrawn in a run
    WindowEvent(SDL_WINDOWEVENT_CLOSE);
    window->PumpEvents();
    EXPECT_TRUE(Application::IsQuitRequested());
}

class RecordingControls : public ControlSink {
public:
    void OnControl(Control control) override { heard.push_back(control); }
    std::vector<Control> heard;
};

// With a control sink, Space and Enter tap and Escape goes back instead of quitting; repeats of a
// held key say nothing twice; Alt+Enter and F11 toggle fullscreen; losing the focus lets go of a
// held grow key, whose up may never come.
TEST_F(SdlWindowTest, KeysGoToTheControlSinkAndFocusLossLetsGoOfHeldKeys) {
    RecordingControls controls;
    window->SetControlSink(&controls);
    // Sets the scancode, modifiers and repeat count as well, so a case can tell a held key from a
    // new press and Alt+Enter from Enter.
    auto key = [&](SDL_Scancode code, SDL_Keycode sym, Uint32 type, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window->GetWindowId();
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, SDL_KEYDOWN);
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, SDL_KEYDOWN, KMOD_NONE, 1);
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KEYDOWN);
    key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, SDL_KEYDOWN);
    key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, SDL_KEYDOWN);
    window->PumpEvents();
    EXPECT_EQ(controls.heard, (std::vector<Control>{Control::Tap, Control::Tap, Control::Tap, Control::Back}));
    EXPECT_FALSE(Application::IsQuitRequested());

    // Only the change is checked, so the test does not depend on the mode in which the window
    // opened.
    const bool wasFullscreen = window->IsFullscreen();
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, SDL_KEYDOWN, KMOD_LALT);
    // Each toggle is pumped on its own; both in one pump would cancel out and prove nothing.
    window->PumpEvents();
    EXPECT_NE(window->IsFullscreen(), wasFullscreen) << "Alt+Enter";
    key(SDL_SCANCODE_F11, SDLK_F11, SDL_KEYDOWN);
    window->PumpEvents();
    EXPECT_EQ(window->IsFullscreen(), wasFullscreen) << "F11";
    EXPECT_EQ(controls.heard.size(), 4u) << "Alt+Enter is no tap";
    // The windowed size must outlast the trip through fullscreen.
    EXPECT_EQ(window->GetWindowedWidth(), 540);
    EXPECT_EQ(window->GetWindowedHeight(), 960);

    key(SDL_SCANCODE_UP, SDLK_UP, SDL_KEYDOWN);
    window->PumpEvents();
    // A held key gives 2.5 times the argument, so 0.1 yields 0.25. After the focus is lost the
    // same call yields 0, although no key-up was pushed.
    EXPECT_FLOAT_EQ(window->TakeScaleChange(0.1f), 0.25f);
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window->PumpEvents();
    EXPECT_EQ(window->TakeScaleChange(0.1f), 0.0f);
}

TEST_F(SdlWindowTest, ResizingSetsCanvasScreenSizeAndCameraAspect) {
    Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    // The canvas and camera joined after the scene was attached, so this pump is what brings the
    // size to them.
    window->PumpEvents();
    EXPECT_EQ(canvas.GetScreenSize().x, 540.0f);
    EXPECT_EQ(canvas.GetScreenSize().y, 960.0f);

    SDL_SetWindowSize(SDL_GetWindowFromID(window->GetWindowId()), 600, 800);
    window->PumpEvents();
    EXPECT_EQ(canvas.GetScreenSize().x, 600.0f);
    EXPECT_EQ(canvas.GetScreenSize().y, 800.0f);
    // 600 / 800 = 0.75.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.75f);
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    window->PumpEvents();
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].data.position.y, 800.0f) << "y flips against the new height";
}

}  // namespace
}  // namespace Platform
