#include "app/FingerDrag.h"
#include "app/GameRuntime.h"
#include "app/WindowedGame.h"

#include "screens/Settings.h"

#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterWheelScaler.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/storage/PlayerSettings.h"

#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Platform::Vector2;

// A game controller of SDL's own making: six axes and the standard buttons, mapped in SDL's
// order (left stick, right stick, triggers; A, B, X, Y, back, guide, start, ...).
class VirtualController {
public:
    VirtualController() {
        // The hidden test window never has the focus, without which SDL drops controller input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!started) return;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0) return;
        joystick = SDL_JoystickOpen(index);
        if (!joystick) return;
        id = SDL_JoystickInstanceID(joystick);
        // A trigger at rest is at the bottom of its joystick axis.
        Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerRest);
        Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerRest);
    }
    static constexpr Sint16 kTriggerRest = -32768;
    ~VirtualController() {
        Unplug();
        if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool Ok() const { return joystick != nullptr; }
    // The game has opened it as a controller.
    bool Seen() const { return joystick && SDL_GameControllerFromInstanceID(id) != nullptr; }
    void Axis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }
    void Press(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
        pressed.push_back(button);
    }
    // Lets go of the buttons pressed since the last call: call once a frame after Press.
    void LetGo() {
        for (SDL_GameControllerButton button : pressed) SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
        pressed.clear();
    }
    void Unplug() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        joystick = nullptr;
    }

private:
    bool started = false;
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
    std::vector<SDL_GameControllerButton> pressed;
};

void PushKey(SDL_Scancode code, SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void PushWheel(int y, float preciseY, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.preciseY = preciseY;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// One input held for a tenth of a second (or given once, for the wheel) and the scale change it
// must give, from a wheel at half size.
struct Row {
    const char* name;
    std::function<void(VirtualController&)> press;
    std::function<void(VirtualController&)> release;
    float change;
};

constexpr float kHeldSeconds = 0.1f;
// A held control crosses the whole range in 0.4 s: a tenth of a second is a quarter of it.
constexpr float kQuarter = 0.25f;

std::vector<Row> Rows() {
    auto key = [](SDL_Scancode code, SDL_Keycode sym) {
        return std::make_pair([=](VirtualController&) { PushKey(code, sym, true); },
                              [=](VirtualController&) { PushKey(code, sym, false); });
    };
    auto axis = [](SDL_GameControllerAxis which, Sint16 value) {
        const bool trigger = which == SDL_CONTROLLER_AXIS_TRIGGERLEFT || which == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const Sint16 rest = trigger ? VirtualController::kTriggerRest : 0;
        return std::make_pair([=](VirtualController& pad) { pad.Axis(which, value); },
                              [=](VirtualController& pad) { pad.Axis(which, rest); });
    };
    auto nothing = [](VirtualController&) {};
    std::vector<Row> rows;
    auto add = [&](const char* name, auto pair, float change) {
        rows.push_back({name, pair.first, pair.second, change});
    };
    add("Up", key(SDL_SCANCODE_UP, SDLK_UP), kQuarter);
    add("W", key(SDL_SCANCODE_W, SDLK_w), kQuarter);
    add("Down", key(SDL_SCANCODE_DOWN, SDLK_DOWN), -kQuarter);
    add("S", key(SDL_SCANCODE_S, SDLK_s), -kQuarter);
    rows.push_back({"Up and Down together",
                    [](VirtualController&) {
                        PushKey(SDL_SCANCODE_UP, SDLK_UP, true);
                        PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN, true);
                    },
                    [](VirtualController&) {
                        PushKey(SDL_SCANCODE_UP, SDLK_UP, false);
                        PushKey(SDL_SCANCODE_DOWN, SDLK_DOWN, false);
                    },
                    0.0f});
    rows.push_back(
        {"two wheel notches up", [](VirtualController&) { PushWheel(1, 1.0f), PushWheel(1, 1.0f); }, nothing, 0.2f});
    rows.push_back(
        {"one notch of a flipped wheel", [](VirtualController&) { PushWheel(1, 1.0f, true); }, nothing, -0.1f});
    rows.push_back({"smooth scrolling, four quarter notches down",
                    [](VirtualController&) {
                        for (int i = 0; i < 4; ++i) PushWheel(0, -0.25f);
                    },
                    nothing, -0.1f});
    add("left stick all the way up", axis(SDL_CONTROLLER_AXIS_LEFTY, -32768), kQuarter);
    // Half way down is a third of the way past the quarter dead zone.
    add("left stick half way down", axis(SDL_CONTROLLER_AXIS_LEFTY, 16384), -kQuarter / 3.0f);
    add("left stick inside its dead zone", axis(SDL_CONTROLLER_AXIS_LEFTY, -6000), 0.0f);
    add("right trigger all the way", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), kQuarter);
    add("left trigger all the way", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), -kQuarter);
    return rows;
}

class DesktopControlsTest : public TestSupport::FreshGameTest {
protected:
    DesktopControlsTest() : FreshGameTest("desktop-controls") {}

    Velomire::App::WindowedGame::Def SmallWindow(float frame) const {
        Velomire::App::WindowedGame::Def def;
        def.videoDriver = "dummy";
        def.hidden = true;
        def.softwareRenderer = true;
        def.fixedClock = true;
        def.fixedFrame = frame;
        def.width = 135;
        def.height = 240;
        return def;
    }
};

// Every key, wheel and controller input changes the wheel by the same amount whatever the frame
// rate: a held control by its rate over the time held, a wheel notch by a tenth of the range.
TEST_F(DesktopControlsTest, EachInputChangesTheWheelAlikeAt30And60And120Hz) {
    for (int hertz : {30, 60, 120}) {
        SCOPED_TRACE(std::to_string(hertz) + " Hz");
        Velomire::UI::ResetClassState();
        std::filesystem::remove_all(folder);
        VirtualController pad;
        ASSERT_TRUE(pad.Ok()) << "SDL made no virtual controller: " << SDL_GetError();
        Velomire::App::Options options;
        options.seed = 3;
        options.dataDir = folder.string();
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(runtime.GetScene());
        ASSERT_TRUE(screens.Complete());

        const std::vector<Row> rows = Rows();
        const int heldFrames = static_cast<int>(std::lround(kHeldSeconds * static_cast<float>(hertz)));
        std::vector<float> changes;
        std::size_t row = 0;
        int frame = 0;
        int waited = 0;
        float from = 0.5f;
        Velomire::App::WindowedGame game(runtime, SmallWindow(1.0f / static_cast<float>(hertz)));
        game.SetAfterFrame([&] {
            Velomire::Character* player = Velomire::PlayerManager::GetPlayer();
            if (row == 0 && frame == 0 && !(screens.StartReady() && pad.Seen())) return ++waited < 60 * hertz;
            if (row >= rows.size()) return false;
            // Each row: set the wheel to half size, press, hold, let go, and let the wheel settle.
            if (frame == 0) {
                player->SetWheelScale(0.5f);
                from = player->GetWheelScaler()->GetScale();
                rows[row].press(pad);
            }
            if (frame == heldFrames) rows[row].release(pad);
            if (++frame == heldFrames + 4) {
                changes.push_back(player->GetWheelScaler()->GetScale() - from);
                ++row;
                frame = 0;
            }
            return true;
        });
        EXPECT_EQ(game.Run(), 0);
        ASSERT_EQ(changes.size(), rows.size()) << "waited " << waited << " frames for the start screen and the pad";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_NEAR(changes[i], rows[i].change, 1e-4f) << rows[i].name;
        }
    }
}

// Space taps the start screen into its countdown; Escape and the controller's B fold an open
// settings strip (and Escape leaves the game from the start screen only once nothing is open);
// the controller's Start taps the start screen too.
TEST_F(DesktopControlsTest, TapKeysStartTheRaceAndBackKeysCloseTheSettingsBeforeLeaving) {
    struct Case {
        const char* name;
        std::function<void(VirtualController&)> act;
        bool opensSettingsFirst;
        bool startsCountdown;
        bool leaves;
    };
    const std::vector<Case> cases = {
        {"Space", [](VirtualController&) { PushKey(SDL_SCANCODE_SPACE, SDLK_SPACE, true); }, false, true, false},
        {"Enter", [](VirtualController&) { PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true); }, false, true, false},
        {"the controller's A", [](VirtualController& pad) { pad.Press(SDL_CONTROLLER_BUTTON_A); }, false, true, false},
        {"the controller's Start", [](VirtualController& pad) { pad.Press(SDL_CONTROLLER_BUTTON_START); }, false, true,
         false},
        {"Escape, settings open", [](VirtualController&) { PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true); }, true,
         false, false},
        {"the controller's B, settings open", [](VirtualController& pad) { pad.Press(SDL_CONTROLLER_BUTTON_B); }, true,
         false, false},
        {"Escape", [](VirtualController&) { PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true); }, false, false, true},
        {"Alt+Enter", [](VirtualController&) { PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true, KMOD_LALT); }, false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Velomire::UI::ResetClassState();
        std::filesystem::remove_all(folder);
        VirtualController pad;
        ASSERT_TRUE(pad.Ok()) << SDL_GetError();
        Velomire::App::Options options;
        options.seed = 3;
        options.dataDir = folder.string();
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(runtime.GetScene());
        auto* settings = runtime.GetScene().FindComponent<Velomire::UI::Settings>(true);
        ASSERT_TRUE(screens.Complete() && settings);

        int frames = 0;
        int acted = -1;
        bool folded = false;
        Velomire::App::WindowedGame game(runtime, SmallWindow(1.0f / 60.0f));
        game.SetAfterFrame([&] {
            ++frames;
            pad.LetGo();
            if (acted < 0) {
                if (!(screens.StartReady() && pad.Seen())) return frames < 3600;
                if (c.opensSettingsFirst) settings->OnSettingsClicked();
                c.act(pad);
                acted = frames;
                return true;
            }
            // A fold takes 0.3 s; a second later everything asked has happened.
            folded = settings->isFolded;
            return frames < acted + 60;
        });
        EXPECT_EQ(game.Run(), 0);
        ASSERT_GE(acted, 0) << "the start screen never took input";
        EXPECT_EQ(Velomire::GameManager::IsCountdownStarted(), c.startsCountdown);
        EXPECT_EQ(Platform::Application::IsQuitRequested(), c.leaves);
        EXPECT_TRUE(folded || c.startsCountdown) << "the settings strip was left open";
    }
}

// A controller alone plays a level: A starts it, the left stick steers the wheel toward the size
// the smart bot wants, A presses the result's next button; it is unplugged and plugged in again
// half way through the race.
TEST_F(DesktopControlsTest, AControllerAlonePlaysALevelAndPressesNextThroughAReplug) {
    auto pad = std::make_unique<VirtualController>();
    ASSERT_TRUE(pad->Ok()) << SDL_GetError();
    Velomire::App::Options options;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();

    // The session's finger, played on the controller: a tap is A, a drag is the stick pushed as
    // far as the frame's wanted scale change needs, and the stick goes back when nothing is wanted.
    class PadHand : public TestSupport::SessionHand {
    public:
        PadHand(std::unique_ptr<VirtualController>& pad_, Platform::Scene& scene_) : pad(pad_), scene(scene_) {}
        bool Ready() override { return pad && pad->Seen(); }
        void Tap(Vector2) override { pad->Press(SDL_CONTROLLER_BUTTON_A); }
        bool Hold(Vector2) override { return true; }
        void Drag(Vector2, float dy) override {
            const float pixels = Velomire::App::FingerDrag::ScreenPixelsPerWholeRange(scene);
            const float rate = pixels > 0.0f ? dy / pixels / (1.0f / 60.0f) / 2.5f : 0.0f;
            const float share = std::clamp(std::fabs(rate), 0.0f, 1.0f);
            const float raw = (0.25f + 0.75f * share) * 32767.0f;
            pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(rate > 0.0f ? -raw : raw));
            dragged = true;
        }
        void Lift() override { pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0); }
        void EndFrame() {
            if (!dragged && pad) pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
            dragged = false;
        }

    private:
        std::unique_ptr<VirtualController>& pad;
        Platform::Scene& scene;
        bool dragged = false;
    };
    PadHand hand(pad, scene);
    TestSupport::ScriptedSession session(scene, hand);
    ASSERT_TRUE(session.Complete());

    int raceFrames = 0;
    bool replugged = false;
    Velomire::App::WindowedGame game(runtime, SmallWindow(1.0f / 60.0f));
    game.SetAfterFrame([&] {
        if (pad) pad->LetGo();
        const bool going = session.AfterFrame();
        hand.EndFrame();
        if (session.GetStep() == TestSupport::ScriptedSession::Step::Race && Velomire::GameManager::IsGameStarted() &&
            ++raceFrames == 180 && !replugged) {
            pad.reset();
            pad = std::make_unique<VirtualController>();
            replugged = true;
        }
        return going;
    });
    EXPECT_EQ(game.Run(), 0);
    ASSERT_EQ(session.GetStep(), TestSupport::ScriptedSession::Step::Done)
        << "the session stopped at step " << static_cast<int>(session.GetStep()) << " after " << session.Frames()
        << " frames";
    EXPECT_TRUE(replugged);
    ASSERT_TRUE(session.Won()) << "the controller lost level 1";
    EXPECT_EQ(session.Captions(), (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
}

// The player's window comes back as it was left: a size from --window, fullscreen entered with
// F11, both kept and restored on the next start; --window on a later start wins over what was
// kept, and a damaged kept size is passed over for the default.
TEST_F(DesktopControlsTest, TheWindowsSizeAndFullscreenAreRestoredOnTheNextStart) {
    struct Start {
        int windowWidth = 0;
        int windowHeight = 0;
        bool pressF11 = false;
    };
    struct Seen {
        int width = 0;
        int height = 0;
        bool fullscreen = false;
    };
    auto play = [&](Start start) {
        Velomire::App::Options options;
        options.seed = 3;
        options.dataDir = folder.string();
        options.windowWidth = start.windowWidth;
        options.windowHeight = start.windowHeight;
        options.quitAfterFrames = 3;
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        EXPECT_TRUE(runtime.Start(error)) << error;
        Velomire::App::WindowedGame::Def def = Velomire::App::WindowedGame::PlayersWindow(options);
        const Seen seen{def.width, def.height, def.fullscreen};
        def.videoDriver = "dummy";
        def.softwareRenderer = true;
        def.fixedClock = true;
        Velomire::App::WindowedGame game(runtime, def);
        bool pressed = false;
        game.SetAfterFrame([&] {
            if (start.pressF11 && !pressed) PushKey(SDL_SCANCODE_F11, SDLK_F11, true);
            pressed = true;
            return true;
        });
        EXPECT_EQ(game.Run(), 0);
        return seen;
    };
    auto expect = [](Seen seen, int width, int height, bool fullscreen, const char* when) {
        EXPECT_EQ(seen.width, width) << when;
        EXPECT_EQ(seen.height, height) << when;
        EXPECT_EQ(seen.fullscreen, fullscreen) << when;
    };
    expect(play({}), 540, 960, false, "a first start");
    expect(play({300, 500, true}), 300, 500, false, "--window 300x500");
    expect(play({0, 0, true}), 300, 500, true, "the start after F11");
    expect(play({}), 300, 500, false, "the start after F11 again");
    expect(play({400, 640, false}), 400, 640, false, "--window 400x640");
    expect(play({}), 400, 640, false, "the start after --window 400x640");
    {
        // A capture is drawn at the default size whatever the player left.
        Velomire::App::Options options;
        options.dataDir = folder.string();
        options.screenshotFile = (folder / "shot.png").string();
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        const Velomire::App::WindowedGame::Def def = Velomire::App::WindowedGame::PlayersWindow(options);
        expect({def.width, def.height, def.fullscreen}, 540, 960, false, "a --screenshot capture");
    }

    {
        Velomire::App::Options options;
        options.dataDir = folder.string();
        Velomire::App::GameRuntime runtime(options);
        std::string error;
        ASSERT_TRUE(runtime.Start(error)) << error;
        Platform::PlayerSettings::SetInt(Velomire::App::WindowedGame::kWidthKey, 100000);
        Platform::PlayerSettings::SetInt(Velomire::App::WindowedGame::kFullscreenKey, 7);
    }
    expect(play({}), 540, 960, false, "a damaged kept size");
}

}  // namespace
