#include "app/BotStrategy.h"
#include "app/GameRuntime.h"
#include "app/WindowedGame.h"

#include "screens/CanvasPlacement.h"
#include "screens/Lose.h"
#include "screens/Splash.h"
#include "screens/Start.h"
#include "screens/Success.h"

#include "game/flow/GameManager.h"
#include "game/levels/LevelRoadBlock.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/InputManager.h"
#include "game/vehicles/PlayerManager.h"
#include "game/vehicles/Touchpad.h"

#include "framework/events/Events.h"
#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include "support/FakePointer.h"
#include "support/FreshGameTest.h"
#include "support/GameHarness.h"
#include "support/ScriptedSession.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// SDL's x11 driver connects to D-Bus for input methods and the screen saver, and SDL never shuts
// libdbus down (doing so is unsafe while other code may use it), so the sanitizer builds would
// report libdbus's process-wide buffers as leaks after the session's window closes.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

namespace fs = std::filesystem;
using Platform::Vector2;
using TestSupport::FakePointer;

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

class XvfbSessionTest : public TestSupport::FreshGameTest {
protected:
    XvfbSessionTest() : FreshGameTest("xvfb-session") {}

    static void OnSucceed() { won = true; }
    static void OnLosed() { lost = true; }
    static void OnPaused() { ++pauses; }

    static inline bool won = false;
    static inline bool lost = false;
    static inline int pauses = 0;
};

// The X server's own mouse, moved and pressed through XTest, plays the windowed game: it presses
// the touchpad to start, drags up and down while racing (up grows the wheel), lets go, presses
// the result's next button where it is drawn and looks at the start screen that follows. Every
// press reaches the game through the server, SDL's x11 driver, the pointer translator and the
// interface's event system.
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
    const TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(scene);
    auto* touchpad = scene.FindComponent<Velomire::Touchpad>(true);
    ASSERT_TRUE(screens.Complete() && touchpad);
    won = lost = false;
    pauses = 0;
    Quarnix::Events::GameSucceed += Quarnix::Callback<>::Bind<&XvfbSessionTest::OnSucceed>();
    Quarnix::Events::GameLosed += Quarnix::Callback<>::Bind<&XvfbSessionTest::OnLosed>();
    // A window that loses focus stops game time, which would stall the session.
    Quarnix::Events::ApplicationPaused += Quarnix::Callback<>::Bind<&XvfbSessionTest::OnPaused>();

    constexpr int kLeft = 40;
    constexpr int kTop = 60;
    constexpr int kWidth = 540;
    constexpr int kHeight = 960;
    Velomire::App::WindowedGame::Def def;
    def.videoDriver = "x11";
    def.width = kWidth;
    def.height = kHeight;
    def.x = kLeft;
    def.y = kTop;
    def.fixedClock = true;
    // The software renderer never loads the GPU driver, whose libraries the sanitizers object to.
    def.softwareRenderer = true;

    enum class Step { Place, Start, Race, Result, NextStart, Done };
    Step step = Step::Place;
    std::optional<FakePointer::Point> origin;
    Vector2 surface;
    std::vector<Velomire::LevelRoadBlock*> blocks;
    std::unique_ptr<Velomire::App::BotStrategy> steering = Velomire::App::BotStrategy::Create("smart");
    int frame = 0;
    int regrips = 0;
    // Frames whose pointer state had not yet reached the touchpad: every event should arrive in
    // the pump right after the hook that sent it.
    int lateFrames = 0;
    bool held = false;
    // Where the held pointer is, in screen pixels up from the window's bottom; X takes whole pixels.
    float heldY = 0.0f;
    std::vector<std::string> captions;

    // A game point (pixels from the drawing surface's bottom-left) as a point on the X screen.
    auto onScreen = [&](Vector2 at) {
        const float sx = static_cast<float>(kWidth) / surface.x;
        const float sy = static_cast<float>(kHeight) / surface.y;
        return FakePointer::Point{origin->x + static_cast<int>(std::lround(at.x * sx)),
                                  origin->y + static_cast<int>(std::lround((surface.y - at.y) * sy))};
    };
    auto tap = [&](Vector2 at) {
        pointer->MoveTo(onScreen(at));
        pointer->Press();
        pointer->Release();
    };
    auto touchpadCentre = [&] { return Velomire::UI::CanvasPlacement::ScreenCentre(touchpad->GetObject()); };
    auto grip = [&] {
        const Vector2 at = touchpadCentre();
        pointer->MoveTo(onScreen(at));
        pointer->Press();
        heldY = at.y;
        held = true;
    };

    Velomire::App::WindowedGame game(runtime, def);
    game.SetAfterFrame([&]() {
        ++frame;
        if (step == Step::Race && touchpad->IsPointerDown() != held) ++lateFrames;
        switch (step) {
            case Step::Place: {
                // The window is where it was asked to be, and the drawing surface fills it.
                origin = pointer->FindWindow("Velomire");
                auto* canvas = scene.FindComponent<Platform::Canvas>(true);
                if (origin && canvas) {
                    surface = canvas->GetScreenSize();
                    step = Step::Start;
                }
                break;
            }
            case Step::Start:
                if (screens.StartReady()) {
                    captions.push_back(screens.start->levelText->GetText());
                    tap(touchpadCentre());
                    step = Step::Race;
                }
                break;
            case Step::Race: {
                if (won || lost) {
                    if (held) pointer->Release();
                    held = false;
                    step = Step::Result;
                    break;
                }
                if (!Velomire::GameManager::IsGameStarted()) break;
                if (!held) {
                    grip();
                    break;
                }
                // The pointer drags toward the scale the smart bot wants: up grows the wheel.
                const std::optional<float> drag = TestSupport::SteeringDrag(scene, *steering, blocks);
                if (!drag) break;
                int dy = static_cast<int>(std::lround(*drag));
                if (dy == 0) dy = *drag > 0.0f ? 1 : -1;
                const float nextY = heldY + static_cast<float>(dy);
                // Near the window's edge the hand lets go and takes hold again in the middle, as a
                // thumb does at the edge of a phone.
                if (nextY < 0.1f * surface.y || nextY > 0.9f * surface.y) {
                    pointer->Release();
                    held = false;
                    ++regrips;
                    break;
                }
                heldY = nextY;
                pointer->MoveTo(onScreen({touchpadCentre().x, heldY}));
                break;
            }
            case Step::Result: {
                if (Quarnix::UI::ButtonColor* next = screens.PressableNext()) {
                    tap(Velomire::UI::CanvasPlacement::ScreenCentre(next->GetObject()));
                    step = Step::NextStart;
                }
                break;
            }
            case Step::NextStart:
                if (screens.StartReady()) {
                    captions.push_back(screens.start->levelText->GetText());
                    step = Step::Done;
                }
                break;
            case Step::Done:
                break;
        }
        // Five minutes of game time at most, then the window closes whatever the step.
        return step != Step::Done && frame < 60 * 300;
    });
    EXPECT_EQ(game.Run(), 0);

    ASSERT_TRUE(origin) << "no window titled Velomire was mapped on " << xvfb->GetName();
    EXPECT_EQ(origin->x, kLeft);
    EXPECT_EQ(origin->y, kTop);
    EXPECT_EQ(surface.x, static_cast<float>(kWidth));
    EXPECT_EQ(surface.y, static_cast<float>(kHeight));
    Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
    ASSERT_EQ(step, Step::Done) << "the session stopped at step " << static_cast<int>(step) << " after " << frame
                                << " frames, at game time " << scene.GetTime().time << " s (time scale "
                                << scene.GetTime().timeScale << ", " << pauses << " pause(s), " << regrips
                                << " regrip(s), " << lateFrames << " frame(s) with the pointer late, player at x "
                                << (player ? player->GetPositionX() : -1.0f) << ")";
    ASSERT_TRUE(won) << "the scripted pointer lost level 1";
    EXPECT_EQ(captions, (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
    EXPECT_EQ(lateFrames, 0) << "pointer events reached the game after the frame that followed their sending";
}

}  // namespace
