#include "app/GameRuntime.h"
#include "app/WindowedGame.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"

#include "support/FakePointer.h"
#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"
#include "support/Subprocess.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// SDL's x11 driver connects to D-Bus for input methods and the screen saver, and SDL never shuts
// libdbus down (doing so is unsafe while other code may use it), so the sanitizer builds would
// report libdbus's process-wide buffers as leaks after the session's window closes.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the leak checker looks for this very name.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace fs = std::filesystem;
using Platform::Vector2;
using TestSupport::FakePointer;

constexpr int kLeft = 40;
constexpr int kTop = 60;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

// The X server's own mouse, moved and pressed through XTest, on a window placed at a known spot.
class ServerPointerHand : public TestSupport::SessionHand {
public:
    ServerPointerHand(FakePointer& pointer_, Platform::Scene& scene_) : pointer(pointer_), scene(scene_) {}

    // The window is where it was asked to be, and the drawing surface fills it.
    bool Ready() override {
        if (origin) return true;
        origin = pointer.FindWindow("Velomire");
        auto* canvas = scene.FindComponent<Platform::Canvas>(true);
        if (!origin || !canvas) {
            origin.reset();
            return false;
        }
        surface = canvas->GetScreenSize();
        return true;
    }
    void Tap(Vector2 at) override {
        pointer.MoveTo(OnScreen(at));
        pointer.Press();
        pointer.Release();
    }
    bool Hold(Vector2 at) override {
        if (held) return true;
        pointer.MoveTo(OnScreen(at));
        pointer.Press();
        heldY = at.y;
        held = true;
        return false;
    }
    void Drag(Vector2 at, float drag) override {
        int dy = static_cast<int>(std::lround(drag));
        if (dy == 0) dy = drag > 0.0f ? 1 : -1;
        const float nextY = heldY + static_cast<float>(dy);
        // Near the window's edge the hand lets go and takes hold again in the middle, as a thumb
        // does at the edge of a phone.
        if (nextY < 0.1f * surface.y || nextY > 0.9f * surface.y) {
            pointer.Release();
            held = false;
            ++regrips;
            return;
        }
        heldY = nextY;
        pointer.MoveTo(OnScreen({at.x, heldY}));
    }
    void Lift() override {
        if (held) pointer.Release();
        held = false;
    }

    bool IsHeld() const { return held; }
    const std::optional<FakePointer::Point>& Origin() const { return origin; }
    Vector2 Surface() const { return surface; }
    int Regrips() const { return regrips; }

private:
    // A game point (pixels from the drawing surface's bottom-left) as a point on the X screen.
    FakePointer::Point OnScreen(Vector2 at) const {
        const float sx = static_cast<float>(kWidth) / surface.x;
        const float sy = static_cast<float>(kHeight) / surface.y;
        return FakePointer::Point{origin->x + static_cast<int>(std::lround(at.x * sx)),
                                  origin->y + static_cast<int>(std::lround((surface.y - at.y) * sy))};
    }

    FakePointer& pointer;
    Platform::Scene& scene;
    std::optional<FakePointer::Point> origin;
    Vector2 surface;
    bool held = false;
    // Where the held pointer is, in screen pixels up from the window's bottom; X takes whole pixels.
    float heldY = 0.0f;
    int regrips = 0;
};

// The keyboard alone, typed through the X server with xdotool as a player would: Enter taps, Up
// and Down are held down while the wheel should grow or shrink and let go once it is the size
// wanted. The X pointer is parked over the window so the keys go to it.
class XdotoolKeyboardHand : public TestSupport::SessionHand {
public:
    explicit XdotoolKeyboardHand(FakePointer& pointer_) : pointer(pointer_) {}

    bool Ready() override {
        if (const std::optional<FakePointer::Point> origin = pointer.FindWindow("Velomire")) {
            pointer.MoveTo({origin->x + kWidth / 2, origin->y + kHeight / 2});
            return true;
        }
        return false;
    }
    void Tap(Vector2) override { Type("key Return"); }
    bool Hold(Vector2) override { return true; }
    void Drag(Vector2, float dy) override {
        const char* wanted = dy > 0.0f ? "Up" : "Down";
        dragged = true;
        if (held == wanted) return;
        Lift();
        Type(std::string("keydown ") + wanted);
        held = wanted;
    }
    void Lift() override {
        if (!held.empty()) Type("keyup " + held);
        held.clear();
    }
    // Lets go of a held key in a frame that wanted no change.
    void EndFrame() {
        if (!dragged) Lift();
        dragged = false;
    }
    int Failures() const { return failures; }
    int Typed() const { return typed; }

private:
    void Type(const std::string& what) {
        ++typed;
        if (std::system(("xdotool " + what).c_str()) != 0) ++failures;
    }

    FakePointer& pointer;
    std::string held;
    bool dragged = false;
    int typed = 0;
    int failures = 0;
};

class XvfbSessionTest : public TestSupport::FreshGameTest {
protected:
    XvfbSessionTest() : FreshGameTest("xvfb-session") {}

    static void OnPaused() { ++pauses; }

    static inline int pauses = 0;
};

// The X server's own mouse plays the windowed game: it presses the touchpad to start, drags up
// and down while racing (up grows the wheel), lets go, presses the result's next button where it
// is drawn and looks at the start screen that follows. Every press reaches the game through the
// server, SDL's x11 driver, the pointer translator and the interface's event system.
TEST_F(XvfbSessionTest, TheServersPointerPlaysALevelAndPressesNextToTheNextLevelsStartScreen) {
    std::string error;
    std::unique_ptr<TestSupport::XvfbDisplay> xvfb = TestSupport::XvfbDisplay::Start({}, error);
    ASSERT_TRUE(xvfb) << "this test needs a virtual X server: " << error;
    ScopedEnvironment display("DISPLAY", xvfb->GetName());
    std::unique_ptr<FakePointer> pointer = FakePointer::Open(xvfb->GetName(), error);
    ASSERT_TRUE(pointer) << error;

    Velomire::App::Options options;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();
    auto* touchpad = scene.FindComponent<Velomire::Touchpad>(true);
    ServerPointerHand hand(*pointer, scene);
    TestSupport::ScriptedSession session(scene, hand);
    ASSERT_TRUE(session.Complete() && touchpad);
    pauses = 0;
    // A window that loses focus stops game time, which would stall the session.
    Quarnix::Events::ApplicationPaused += Quarnix::Callback<>::Bind<&XvfbSessionTest::OnPaused>();

    Velomire::App::WindowedGame::Def def;
    def.videoDriver = "x11";
    def.width = kWidth;
    def.height = kHeight;
    def.x = kLeft;
    def.y = kTop;
    def.fixedClock = true;
    // The software renderer never loads the GPU driver, whose libraries the sanitizers object to.
    def.softwareRenderer = true;

    // Frames whose pointer state had not yet reached the touchpad: every event should arrive in
    // the pump right after the hook that sent it.
    int lateFrames = 0;
    Velomire::App::WindowedGame game(runtime, def);
    game.SetAfterFrame([&] {
        if (session.GetStep() == TestSupport::ScriptedSession::Step::Race &&
            touchpad->IsPointerDown() != hand.IsHeld()) {
            ++lateFrames;
        }
        return session.AfterFrame();
    });
    EXPECT_EQ(game.Run(), 0);

    ASSERT_TRUE(hand.Origin()) << "no window titled Velomire was mapped on " << xvfb->GetName();
    EXPECT_EQ(hand.Origin()->x, kLeft);
    EXPECT_EQ(hand.Origin()->y, kTop);
    EXPECT_EQ(hand.Surface().x, static_cast<float>(kWidth));
    EXPECT_EQ(hand.Surface().y, static_cast<float>(kHeight));
    Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
    ASSERT_EQ(session.GetStep(), TestSupport::ScriptedSession::Step::Done)
        << "the session stopped at step " << static_cast<int>(session.GetStep()) << " after " << session.Frames()
        << " frames, at game time " << scene.GetTime().time << " s (time scale " << scene.GetTime().timeScale << ", "
        << pauses << " pause(s), " << hand.Regrips() << " regrip(s), " << lateFrames
        << " frame(s) with the pointer late, player at x " << (player ? player->GetPositionX() : -1.0f) << ")";
    ASSERT_TRUE(session.Won()) << "the scripted pointer lost level 1";
    EXPECT_EQ(session.Captions(), (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
    EXPECT_EQ(lateFrames, 0) << "pointer events reached the game after the frame that followed their sending";
}

// The keyboard alone plays a level in a real window: Enter starts it, Up and Down held through
// the X server steer the wheel toward the size the smart bot wants, Enter presses NEXT.
TEST_F(XvfbSessionTest, TheKeyboardAlonePlaysALevelAndEnterPressesNext) {
    std::string error;
    std::unique_ptr<TestSupport::XvfbDisplay> xvfb = TestSupport::XvfbDisplay::Start({}, error);
    ASSERT_TRUE(xvfb) << "this test needs a virtual X server: " << error;
    ScopedEnvironment display("DISPLAY", xvfb->GetName());
    std::unique_ptr<FakePointer> pointer = FakePointer::Open(xvfb->GetName(), error);
    ASSERT_TRUE(pointer) << error;

    Velomire::App::Options options;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();
    XdotoolKeyboardHand hand(*pointer);
    TestSupport::ScriptedSession session(scene, hand);
    ASSERT_TRUE(session.Complete());

    Velomire::App::WindowedGame::Def def;
    def.videoDriver = "x11";
    def.width = kWidth;
    def.height = kHeight;
    def.x = kLeft;
    def.y = kTop;
    def.fixedClock = true;
    def.softwareRenderer = true;
    Velomire::App::WindowedGame game(runtime, def);
    game.SetAfterFrame([&] {
        const bool going = session.AfterFrame();
        hand.EndFrame();
        return going;
    });
    EXPECT_EQ(game.Run(), 0);

    EXPECT_EQ(hand.Failures(), 0) << "xdotool failed " << hand.Failures() << " of " << hand.Typed() << " times";
    ASSERT_EQ(session.GetStep(), TestSupport::ScriptedSession::Step::Done)
        << "the session stopped at step " << static_cast<int>(session.GetStep()) << " after " << session.Frames()
        << " frames, at game time " << scene.GetTime().time << " s";
    ASSERT_TRUE(session.Won()) << "the keyboard lost level 1";
    EXPECT_EQ(session.Captions(), (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
}

// The program started in a real window with no sound card and no runtime folder says on standard
// error only what it says itself, each line its own: the libraries' lines are kept off it.
TEST_F(XvfbSessionTest, StandardErrorHoldsOnlyTheGamesOwnLinesAtStartUp) {
    std::string error;
    std::unique_ptr<TestSupport::XvfbDisplay> xvfb = TestSupport::XvfbDisplay::Start({}, error);
    ASSERT_TRUE(xvfb) << "this test needs a virtual X server: " << error;
    const char* program = std::getenv("VELOMIRE_BINARY");
    ASSERT_TRUE(program) << "VELOMIRE_BINARY names the game's program";
    fs::create_directories(folder);
    const fs::path log = folder / "stderr.txt";
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    TestSupport::SubprocessDef def;
    def.argv = {program, "--data-dir", (folder / "data").string(), "--quit-after-frames", "30"};
    // As in this process (see top), a sanitizer build's program would report libdbus's buffers at
    // exit, and the GPU driver's if it loaded one: it draws in software, and libdbus is let be.
    const fs::path suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    std::vector<std::string> environment = {"DISPLAY=" + xvfb->GetName(), "HOME=" + folder.string(),
                                            "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0",
                                            "LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions.string()};
    for (const char* keep : {"PATH", "VELOMIRE_ASSETS", "SDL_AUDIODRIVER"}) {
        if (const char* value = std::getenv(keep)) environment.push_back(std::string(keep) + "=" + value);
    }
    def.environment = environment;
    def.stderrFd = fd;
    int failure = 0;
    const pid_t pid = TestSupport::StartSubprocess(def, failure);
    ::close(fd);
    ASSERT_GT(pid, 0) << std::strerror(failure);
    int status = 0;
    if (!TestSupport::WaitForExit(pid, 60000, status)) {
        TestSupport::EndSubprocess(pid);
        FAIL() << "the game did not close after 30 frames";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TestSupport::DescribeStatus(status);
    std::ifstream in(log);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_EQ(line.rfind("velomire: ", 0), 0u) << "a line not of the game's own: " << line;
    }
    EXPECT_LE(lines, 2) << "more than the game's own start-up lines";
}

}  // namespace
