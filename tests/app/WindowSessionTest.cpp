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
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"

#include "support/FreshGameTest.h"
#include "support/GameHarness.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::Vector2;

class WindowSessionTest : public TestSupport::FreshGameTest {
protected:
    WindowSessionTest() : FreshGameTest("window-session") {}

    static void OnSucceed() { won = true; }
    static void OnLosed() { lost = true; }

    static inline bool won = false;
    static inline bool lost = false;
};

// A finger in the window: it presses the touchpad to start, drags the wheel up and down while
// racing, lifts, presses the result's next button and looks at the start screen that follows.
TEST_F(WindowSessionTest, AFingerPlaysALevelAndTheNextButtonBringsTheNextLevelsStartScreen) {
    Velomire::App::Options options;
    options.seed = 7;
    options.dataDir = folder.string();
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Platform::Scene& scene = runtime.GetScene();
    auto* events = scene.FindSystem<Platform::EventSystem>();
    const TestSupport::SessionScreens screens = TestSupport::SessionScreens::Find(scene);
    auto* touchpad = scene.FindComponent<Velomire::Touchpad>(true);
    ASSERT_TRUE(events && screens.Complete() && touchpad);
    won = lost = false;
    Quarnix::Events::GameSucceed += Quarnix::Callback<>::Bind<&WindowSessionTest::OnSucceed>();
    Quarnix::Events::GameLosed += Quarnix::Callback<>::Bind<&WindowSessionTest::OnLosed>();

    enum class Step { Start, Race, Result, NextStart, Done };
    Step step = Step::Start;
    std::vector<Velomire::LevelRoadBlock*> blocks;
    std::unique_ptr<Velomire::App::BotStrategy> steering = Velomire::App::BotStrategy::Create("smart");
    int frame = 0;
    bool fingerDown = false;
    std::vector<std::string> captions;
    Platform::PointerEventData finger;
    auto tap = [&](Vector2 at) {
        Platform::PointerEventData e;
        e.position = e.pressPosition = at;
        events->OnPointerDown(e);
        events->OnPointerUp(e);
    };

    Velomire::App::WindowedGame::Def def;
    def.videoDriver = "dummy";
    def.hidden = true;
    def.fixedClock = true;
    // A small surface keeps drawing every frame quick; the layout scales with it.
    def.width = 135;
    def.height = 240;
    Velomire::App::WindowedGame game(runtime, def);
    game.SetAfterFrame([&]() {
        ++frame;
        switch (step) {
            case Step::Start:
                if (screens.StartReady()) {
                    captions.push_back(screens.start->levelText->GetText());
                    tap(Velomire::UI::CanvasPlacement::ScreenCentre(touchpad->GetObject()));
                    step = Step::Race;
                }
                break;
            case Step::Race:
                if (won || lost) {
                    if (fingerDown) events->OnPointerUp(finger);
                    fingerDown = false;
                    step = Step::Result;
                    break;
                }
                if (!Velomire::GameManager::IsGameStarted()) break;
                if (!fingerDown) {
                    finger = {};
                    finger.position = finger.pressPosition =
                        Velomire::UI::CanvasPlacement::ScreenCentre(touchpad->GetObject());
                    events->OnPointerDown(finger);
                    fingerDown = true;
                }
                // The finger drags toward the scale the smart bot wants: up grows the wheel.
                if (const std::optional<float> drag = TestSupport::SteeringDrag(scene, *steering, blocks)) {
                    finger.delta = {0.0f, *drag};
                    finger.position = finger.position + finger.delta;
                    events->OnPointerDrag(finger);
                }
                break;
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

    ASSERT_EQ(step, Step::Done) << "the session stopped at step " << static_cast<int>(step) << " after " << frame
                                << " frames";
    ASSERT_TRUE(won) << "the scripted finger lost level 1";
    EXPECT_EQ(captions, (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
}

}  // namespace
