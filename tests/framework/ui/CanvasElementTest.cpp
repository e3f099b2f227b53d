/*
 * Drives screens through their whole life under a canvas manager: creation at start-up, showing
 * and hiding by event or direct call, ends that come after a delay, removal, and the mapping of
 * world points onto the canvas. The screen class writes down each hook it receives, so the tests
 * compare whole hook sequences and frame numbers instead of final states alone. The fixture puts
 * one screen under the canvas without a manager; a test adds further screens first and then calls
 * StartCanvas, which creates and subscribes what it finds there.
 */
#include "framework/events/Events.h"
#include "framework/ui/CanvasElement.h"
#include "framework/ui/CanvasManager.h"

#include "platform/render/Camera.h"

#include "UiTestScene.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Quarnix::Callback;
using Quarnix::Events;
using Quarnix::UI::CanvasElement;
using Quarnix::UI::CanvasManager;
using State = CanvasElement::State;

/// A screen that shows on GameStarted and hides on GameSucceed, and writes down each hook with
/// the frame it ran in.
class TestScreen : public CanvasElement {
public:
    using CanvasElement::GetRectWorldSpacePositionFromWorldSpacePoint;
    using CanvasElement::Hide;
    using CanvasElement::InstantHide;
    using CanvasElement::InstantShow;
    using CanvasElement::Show;

    // Each callback is bound to this object, so every screen adds one subscriber per event, and
    // the tests read the number of live screens from the subscriber count.
    void Subscribe() override {
        Events::GameStarted += Callback<>::Bind<&TestScreen::Show>(this);
        Events::GameSucceed += Callback<>::Bind<&TestScreen::Hide>(this);
        ++subscribes;
    }
    // The callbacks are bound afresh instead of being kept, so removal works by matching method
    // and object. The pairs here must mirror those in Subscribe exactly, or a handler stays behind
    // on a dead screen.
    void Unsubscribe() override {
        Events::GameStarted -= Callback<>::Bind<&TestScreen::Show>(this);
        Events::GameSucceed -= Callback<>::Bind<&TestScreen::Hide>(this);
        ++unsubscribes;
    }

    // hooks and frames grow together: frames[i] is the frame in which hooks[i] ran. Clear both or
    // neither.
    std::vector<std::string> hooks;
    std::vector<long long> frames;
    int subscribes = 0;
    int unsubscribes = 0;
    // Taken inside the creation hook, because a screen is already Hidden by the time a test can
    // look at it.
    bool createdActive = false;

protected:
    void OnCreate() override {
        CanvasElement::OnCreate();
        createdActive = GetObject().IsActiveInHierarchy();
        Note("create");
    }
    void OnStartShowing() override { Note("startShowing"); }
    void OnFinishShowing() override { Note("finishShowing"); }
    void OnStartHiding() override { Note("startHiding"); }
    void OnFinishHiding() override { Note("finishHiding"); }

private:
    // The frame number is read when the hook runs, so the difference between two entries is the
    // real wait between them in frames.
    void Note(const char* hook) {
        hooks.push_back(hook);
        frames.push_back(GetScene().GetTime().frameCount);
    }
};

class CanvasElementTest : public UiTesting::UiTestScene {
protected:
    /// The screen's object, built under the canvas, with the screen component on it.
    TestScreen& AddScreen(const std::string& name, bool startActive = true) {
        // The panel has the canvas's reference size and no image. The active flag is set before
        // the component is added, so a screen asked for as inactive never has its component on an
        // active object until the manager switches it on.
        Platform::SceneObject& o = Panel(canvasObject, name, {0, 0}, {1080, 1920}, false);
        o.SetActive(startActive);
        return o.AddComponent<TestScreen>();
    }
    // Adding the component is enough to run start-up: the tests read the screen list and the
    // subscriber counts straight after this call, with no frame in between.
    CanvasManager& StartCanvas() { return canvasObject.AddComponent<CanvasManager>(); }
    /// Frames run so far: the number the next frame's hooks see.
    long long Frame() const { return scene.GetTime().frameCount; }

    // Initialised after the base fixture, which has built the canvas object by then. Every test
    // therefore starts with this one screen and no manager.
    TestScreen& screen = AddScreen("screen");
};

TEST_F(CanvasElementTest, AtStartUpEveryScreenIsCreatedSubscribedAndHidden) {
    TestScreen& neverActive = AddScreen("never active", false);
    Platform::SceneObject& nested = Panel(screen.GetObject(), "nested", {0, 0}, {10, 10}, false);
    TestScreen& inner = nested.AddComponent<TestScreen>();
    CanvasManager& manager = StartCanvas();

    // The order follows the hierarchy, not the order of creation: "never active" was built before
    // "nested", yet inner comes second because it lies under screen.
    EXPECT_EQ(manager.GetCanvasElements(), (std::vector<CanvasElement*>{&screen, &inner, &neverActive}));
    for (TestScreen* s : {&screen, &inner, &neverActive}) {
        EXPECT_EQ(s->GetState(), State::Hidden);
        EXPECT_EQ(s->subscribes, 1);
        EXPECT_EQ(s->hooks, (std::vector<std::string>{"create"})) << "only the creation step runs at start-up";
        EXPECT_EQ(s->GetCanvasManager(), &manager);
    }
    EXPECT_TRUE(neverActive.createdActive) << "the manager switched it on to create it";
    EXPECT_EQ(manager.Canvas(), &canvas);

    // The event must also reach the screen that started inactive, which shows that its
    // subscription holds while it is hidden.
    Events::GameStarted.Call();
    EXPECT_EQ(screen.GetState(), State::Showing);
    EXPECT_EQ(neverActive.GetState(), State::Showing);
}

TEST_F(CanvasElementTest, DestroyingTheCanvasUnsubscribesEveryScreen) {
    AddScreen("other");
    StartCanvas();
    // Two subscribers are the fixture's screen and "other". Without this check the zeros below
    // would also pass if nothing had ever subscribed.
    ASSERT_EQ(Events::GameStarted.GetSubscriberCount(), 2);

    scene.Destroy(canvasObject);
    // The destruction is given one frame to complete before the handlers are counted.
    runner.RunFrames(1);
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), 0);
    EXPECT_EQ(Events::GameSucceed.GetSubscriberCount(), 0);
    Events::GameStarted.Call();  // would reach freed screens if any handler were left
}

TEST_F(CanvasElementTest, AScreenDestroyedOnItsOwnIsUnsubscribedAndForgotten) {
    TestScreen& other = AddScreen("other");
    CanvasManager& manager = StartCanvas();
    // Only one of two screens goes. The count must fall from 2 to 1 and the manager's list must
    // lose that entry alone, while the remaining screen still answers the event.
    scene.Destroy(other.GetObject());
    runner.RunFrames(1);
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), 1);
    EXPECT_EQ(manager.GetCanvasElements(), (std::vector<CanvasElement*>{&screen}));
    Events::GameStarted.Call();
    EXPECT_EQ(screen.GetState(), State::Showing);
}

TEST_F(CanvasElementTest, TheEndOfShowingAndHidingWaitsForTheRealTimeGiven) {
    StartCanvas();
    runner.RunFrames(1);
    struct Case {
        const char* name;
        float duration;
        float timeScale;
        long long framesAfterTheCall;
    };
    // 60 frames a second: a wait ends on the first frame at which the frames counted since the
    // call, the calling one included, add up to more than the duration.
    const Case cases[] = {
        {"zero: the next frame, never inside the call", 0.0f, 1.0f, 1},
        {"0.11 s", 0.11f, 1.0f, 7},
        {"0.11 s with the game frozen", 0.11f, 0.0f, 7},
        {"0.51 s in slow motion", 0.51f, 0.25f, 31},
    };
    // At 60 frames a second 0.11 s needs 7 frames: six add up to 0.1 s, seven to about 0.117 s.
    // Likewise 0.51 s needs 31, since 30 frames make only 0.5 s. The time scale does not enter the
    // count, so the frozen case matches the normal one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.GetTime().timeScale = c.timeScale;
        screen.showTime = c.duration;
        screen.hideTime = c.duration;
        // Dropping the earlier entries, "create" among them in the first round, lets the sizes 2
        // and 4 below mean the end of showing and the end of hiding in this case.
        screen.hooks.clear();
        screen.frames.clear();

        const long long shownAt = Frame();
        screen.Show();
        EXPECT_EQ(screen.hooks, (std::vector<std::string>{"startShowing"}));
        EXPECT_EQ(screen.GetState(), State::Showing);
        runner.RunUntil([&] { return screen.hooks.size() == 2; }, 100);
        ASSERT_EQ(screen.hooks.back(), "finishShowing");
        // Frame() gives the number that the next frame's hooks will see, so a hook in that very
        // frame has a difference of 0 and needs the + 1 to count as one frame. A wait of 7 frames
        // ends at shownAt + 6.
        EXPECT_EQ(screen.frames.back() - shownAt + 1, c.framesAfterTheCall);
        EXPECT_EQ(screen.GetState(), State::Shown);

        const long long hiddenAt = Frame();
        screen.Hide();
        EXPECT_EQ(screen.GetState(), State::Hiding);
        runner.RunUntil([&] { return screen.hooks.size() == 4; }, 100);
        ASSERT_EQ(screen.hooks.back(), "finishHiding");
        EXPECT_EQ(screen.frames.back() - hiddenAt + 1, c.framesAfterTheCall);
        EXPECT_EQ(screen.GetState(), State::Hidden);
        // The end of hiding also switches the screen's own object off, not just its state.
        EXPECT_FALSE(screen.GetObject().IsActiveSelf());
    }
}

TEST_F(CanvasElementTest, ShowAndHideDropEachOthersPendingEnd) {
    StartCanvas();
    screen.showTime = 0.2f;
    screen.hideTime = 0.2f;

    screen.Show();
    runner.RunSeconds(0.1f);
    screen.Hide();  // while showing
    // Half a second outlasts both 0.2 s waits, so an end of showing that had survived the Hide
    // would turn up in the list. Its absence proves that it was dropped.
    runner.RunSeconds(0.5f);
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"create", "startShowing", "startHiding", "finishHiding"}));
    EXPECT_EQ(screen.GetState(), State::Hidden);

    screen.hooks.clear();
    screen.Show();
    runner.RunSeconds(0.5f);
    screen.Hide();
    runner.RunSeconds(0.1f);
    screen.Show();  // while hiding
    runner.RunSeconds(0.5f);
    // The second startShowing follows startHiding with no finishHiding between them: the Show made
    // 0.1 s into a 0.2 s hide cancelled that end, and the screen stays switched on.
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"startShowing", "finishShowing", "startHiding", "startShowing",
                                                      "finishShowing"}));
    EXPECT_EQ(screen.GetState(), State::Shown);
    EXPECT_TRUE(screen.GetObject().IsActiveSelf());

    // Showing a shown screen starts showing again.
    screen.hooks.clear();
    screen.Show();
    EXPECT_EQ(screen.GetState(), State::Showing);
    runner.RunSeconds(0.5f);
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"startShowing", "finishShowing"}));
}

TEST_F(CanvasElementTest, InstantFormsRunBothHooksAtOnceAndAHiddenScreenIgnoresHiding) {
    StartCanvas();
    screen.hideTime = 0.2f;
    // The screen is still Hidden from start-up. The run of 0.5 s is longer than hideTime, so a
    // late finishHiding would be caught as well as an immediate one.
    screen.Hide();
    screen.InstantHide();
    runner.RunSeconds(0.5f);
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"create"})) << "hiding a hidden screen runs no hook";

    screen.InstantShow();
    // No frame has run since the call, so both hooks must have come from inside InstantShow.
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"create", "startShowing", "finishShowing"}));
    EXPECT_EQ(screen.GetState(), State::Shown);
    screen.Hide();
    screen.InstantHide();  // drops the pending end of hiding
    runner.RunSeconds(0.5f);
    // Hide gives the first startHiding, and InstantHide then runs its own pair. A second
    // finishHiding during the following 0.5 s would mean that the wait begun by Hide was still
    // alive.
    EXPECT_EQ(screen.hooks, (std::vector<std::string>{"create", "startShowing", "finishShowing", "startHiding",
                                                      "startHiding", "finishHiding"}));
    EXPECT_EQ(screen.GetState(), State::Hidden);
}

TEST_F(CanvasElementTest, AWorldPointAtTheViewCentreMapsToHalfTheScaledCanvas) {
    CanvasManager& manager = StartCanvas();
    Platform::SceneObject& cameraObject = scene.CreateObject("Main Camera");
    // The point {4, 1, 5} used below shares the camera's x and y and lies 15 units in front of it,
    // so it falls on the middle of the view whatever the screen's shape.
    cameraObject.GetTransform().SetPosition({4, 1, -10});
    Platform::Camera& camera = cameraObject.AddComponent<Platform::Camera>();

    struct Case {
        Platform::Vector2 screenSize;
        Platform::Vector3 canvasScale;
    };
    // The last case scales x by 2 and y by 3, so a result that mixed up the axes or used one scale
    // for both would not fit. With the first case the centre is at (540, 960).
    const Case cases[] = {{{1080, 1920}, {1, 1, 1}}, {{540, 960}, {1, 1, 1}}, {{720, 1920}, {2, 3, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenSize.x) + " px wide");
        canvas.SetScreenSize(c.screenSize);
        canvasObject.GetTransform().SetLocalScale(c.canvasScale);
        const Platform::Vector2 scaled = canvas.GetSize() * canvas.GetScaleFactor();
        const Platform::Vector3 centre = manager.GetRectWorldSpacePositionFromWorldSpacePoint(camera, {4, 1, 5});
        EXPECT_NEAR(centre.x, 0.5f * scaled.x * c.canvasScale.x, 1e-3f);
        EXPECT_NEAR(centre.y, 0.5f * scaled.y * c.canvasScale.y, 1e-3f);
        EXPECT_EQ(centre.z, 0.0f);
    }

    // Off to the right of the view: beyond the canvas, not clamped.
    canvasObject.GetTransform().SetLocalScale({1, 1, 1});
    canvas.SetScreenSize({1080, 1920});
    // The point is 36 units to the side of the camera's axis and only 10 in front of it, far
    // outside the view. The result must run past the canvas width instead of stopping at it.
    EXPECT_GT(manager.GetRectWorldSpacePositionFromWorldSpacePoint(camera, {40, 1, 0}).x, 1080.0f);

    // A screen maps through the published game camera.
    Events::GameStarted.Call();
    // Being shown is not enough: until a camera is set through the class, the one-argument form
    // has nothing to map through and throws.
    EXPECT_THROW(screen.GetRectWorldSpacePositionFromWorldSpacePoint({4, 1, 5}), std::logic_error);
    CanvasElement::SetGameCamera(&camera);
    const Platform::Vector3 viaScreen = screen.GetRectWorldSpacePositionFromWorldSpacePoint({4, 1, 5});
    EXPECT_NEAR(viaScreen.x, 540.0f, 1e-3f);
    EXPECT_NEAR(viaScreen.y, 960.0f, 1e-3f);
}

TEST_F(CanvasElementTest, AManagerWithoutACanvasIsASetUpError) {
    Platform::SceneObject& bare = scene.CreateObject("bare");
    // The object is switched off before the manager is added, so that start-up, and with it the
    // error, waits for the SetActive(true) inside the try block.
    bare.SetActive(false);
    bare.AddComponent<CanvasManager>();
    try {
        bare.SetActive(true);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The message must quote the object's name, so that whoever set up the scene can find the
        // object at fault.
        EXPECT_NE(std::string(e.what()).find("'bare'"), std::string::npos) << e.what();
    }
}

}  // namespace
