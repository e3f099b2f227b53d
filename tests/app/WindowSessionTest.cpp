#include "app/GameRuntime.h"
#include "app/WindowedGame.h"

#include "screens/Lose.h"
#include "screens/Success.h"

#include "framework/ui/ButtonColor.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/PixelImage.h"
#include "platform/render/PngFile.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerEventData.h"

#include "support/FreshGameTest.h"
#include "support/ScriptedSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Platform::Vector2;

// A finger on the glass: events go straight to the interface's event system.
class TouchHand : public TestSupport::SessionHand {
public:
    explicit TouchHand(Platform::EventSystem& events_) : events(events_) {}

    void Tap(Vector2 at) override {
        Platform::PointerEventData e;
        e.position = e.pressPosition = at;
        events.OnPointerDown(e);
        events.OnPointerUp(e);
    }
    bool Hold(Vector2 at) override {
        if (!down) {
            finger = {};
            finger.position = finger.pressPosition = at;
            events.OnPointerDown(finger);
            down = true;
        }
        return true;
    }
    void Drag(Vector2, float dy) override {
        finger.delta = {0.0f, dy};
        finger.position = finger.position + finger.delta;
        events.OnPointerDrag(finger);
    }
    void Lift() override {
        if (down) events.OnPointerUp(finger);
        down = false;
    }

private:
    Platform::EventSystem& events;
    Platform::PointerEventData finger;
    bool down = false;
};

class WindowSessionTest : public TestSupport::FreshGameTest {
protected:
    WindowSessionTest() : FreshGameTest("window-session") {}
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
    ASSERT_TRUE(events);
    TouchHand hand(*events);
    TestSupport::ScriptedSession session(scene, hand);
    ASSERT_TRUE(session.Complete());

    Velomire::App::WindowedGame::Def def;
    def.videoDriver = "dummy";
    def.hidden = true;
    def.fixedClock = true;
    // A small surface keeps drawing every frame quick; the layout scales with it.
    def.width = 135;
    def.height = 240;
    Velomire::App::WindowedGame game(runtime, def);
    game.SetAfterFrame([&session] { return session.AfterFrame(); });
    EXPECT_EQ(game.Run(), 0);

    ASSERT_EQ(session.GetStep(), TestSupport::ScriptedSession::Step::Done)
        << "the session stopped at step " << static_cast<int>(session.GetStep()) << " after " << session.Frames()
        << " frames";
    ASSERT_TRUE(session.Won()) << "the scripted finger lost level 1";
    EXPECT_EQ(session.Captions(), (std::vector<std::string>{"LEVEL 1", "LEVEL 2"}));
}

// A screenshot asked for after the bot's last attempt: the bot lets go and the result screen
// stands, settled, at that moment.
TEST_F(WindowSessionTest, ACaptureAfterTheBotsLastAttemptFindsItsResultScreenStanding) {
    const std::filesystem::path png = folder / "after-the-bot.png";
    Velomire::App::Options options;
    options.seed = 1;
    options.dataDir = folder.string();
    options.autoplay = "smart";
    options.levels = 1;
    options.screenshotFile = png.string();
    // Seconds after the seeded race of about 35 s and its result's entrance.
    options.screenshotAt = 45.0;
    Velomire::App::GameRuntime runtime(options);
    std::string error;
    ASSERT_TRUE(runtime.Start(error)) << error;
    Velomire::App::WindowedGame::Def def;
    def.videoDriver = "dummy";
    def.width = 135;
    def.height = 240;
    Velomire::App::WindowedGame game(runtime, def);
    ASSERT_EQ(game.Run(), 0);

    Platform::Scene& scene = runtime.GetScene();
    EXPECT_GE(scene.GetTime().time, options.screenshotAt);
    auto* success = scene.FindComponent<Velomire::UI::Success>(true);
    auto* lose = scene.FindComponent<Velomire::UI::Lose>(true);
    ASSERT_TRUE(success && lose);
    const bool shown = success->GetObject().IsActiveInHierarchy() || lose->GetObject().IsActiveInHierarchy();
    EXPECT_TRUE(shown) << "no result screen at the moment of the picture";
    EXPECT_TRUE(lose->nextButton->IsInteractable() || success->nextButton->IsInteractable()) << "not settled";
    Platform::PixelImage image;
    ASSERT_TRUE(Platform::PngFile::Read(png.string(), image, error)) << error;
    EXPECT_EQ(image.GetWidth(), def.width);
}

}  // namespace
