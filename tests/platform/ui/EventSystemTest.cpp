/*
 * Drives the event system with made-up pointer input and compares what the handlers hear with
 * expected lists. The fixture places boxes with images on a canvas, and its helpers turn canvas
 * points into screen pixels before passing them on. Recorders on the boxes append to one shared
 * log, so its order shows who heard what and when. Moves are held until a frame runs or the finger
 * lifts, which is why the drag tests run frames between their steps. Tests that loop over cases
 * build a fresh set of boxes for each case and destroy it at the end.
 */
#include "platform/engine/Application.h"
#include "platform/state/ClassState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Platform {
namespace {

/// Writes every notification it gets as "name:kind" into a shared log, and sums its drags.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IDragHandler {
public:
    // Keeps a reference to the log, so the vector must outlive any notification.
    Recorder(std::vector<std::string>& log_, std::string name_) : log(log_), name(std::move(name_)) {}

    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
    void OnDrag(const PointerEventData& e) override {
        Note("drag", e);
        drags.push_back(e.delta);
    }

    std::vector<Vector2> drags;
    std::vector<PointerEventData> events;

private:
    // Stores a copy of the event, so tests can read it after the call. Events are kept in the
    // order heard: after one press, events[0] is the down and the drags follow from index 1.
    void Note(const char* kind, const PointerEventData& e) {
        log.push_back(name + ":" + kind);
        events.push_back(e);
    }

    std::vector<std::string>& log;
    std::string name;
};

/// Only hears clicks, to show that each kind of notification finds its own nearest handler.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    explicit ClickOnly(std::vector<std::string>& log_) : log(log_) {}
    void OnPointerClick(const PointerEventData&) override { log.push_back("clickOnly:click"); }

private:
    std::vector<std::string>& log;
};

/// A 1080×1920 canvas shown on a 540×960 screen, so one screen pixel is two canvas units.
class EventSystemTest : public ::testing::Test {
protected:
    EventSystemTest() {
        // The members are already built when this body runs, so the scene and the canvas can be
        // used here.
        Application::SetActiveScene(&scene);
        canvas.SetScreenSize({540, 960});
    }
    // Runs before the members are destroyed, so the scene still exists during the reset.
    ~EventSystemTest() override { ResetClassState(); }

    /// A rectangle with an image, placed by its lower-left corner in its parent's rectangle (canvas units).
    SceneObject& Box(SceneObject& parent, const std::string& name, Vector2 lowerLeft, Vector2 size) {
        SceneObject& o = scene.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        // With anchors and pivot all at the lower-left corner, the anchored position is simply the
        // offset between the two corners.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.SetAnchoredPosition(lowerLeft);
        rect.SetSizeDelta(size);
        // The image is what a press can hit; a box without a recorder still catches the pointer
        // and passes the notification up to its parents.
        o.AddComponent<Image>();
        return o;
    }

    Recorder& Listen(SceneObject& o, const std::string& name) { return o.AddComponent<Recorder>(log, name); }

    /// Screen pixels of a canvas point.
    static Vector2 Px(Vector2 canvasPoint) { return canvasPoint * 0.5f; }

    void Down(Vector2 canvasPoint, int pointer = 0) {
        events.OnPointerDown({pointer, Px(canvasPoint), {}, Px(canvasPoint)});
    }
    // The point is in canvas units but the delta is in screen pixels. The press position is left
    // empty here and in Up, so the one that handlers see has to come from the event system.
    void Drag(Vector2 canvasPoint, Vector2 deltaPixels, int pointer = 0) {
        events.OnPointerDrag({pointer, Px(canvasPoint), deltaPixels, {}});
    }
    void Up(Vector2 canvasPoint, int pointer = 0) { events.OnPointerUp({pointer, Px(canvasPoint), {}, {}}); }
    void Tap(Vector2 canvasPoint) {
        Down(canvasPoint);
        Up(canvasPoint);
    }

    // The order of these members matters, since each initialiser uses members declared above it:
    // the scene comes from the runner, and the canvas needs its root object.
    TestSupport::SceneRunner runner;
    Scene& scene = runner.GetScene();
    EventSystem& events = scene.AddSystem<EventSystem>(scene);
    SceneObject& root = scene.CreateObject("canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    std::vector<std::string> log;
};

// Front is made last and covers the tested point, so the cases take it away in different ways to
// show which image comes next. All three boxes have a recorder, so the name in the click tells
// which one was hit.
TEST_F(EventSystemTest, TheTopmostHittableImageTakesThePress) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& back, SceneObject& front, SceneObject& badge)> change;
        const char* expected;
    };
    // The badge is a child of the back panel, drawn above it but below the later front panel.
    const Case cases[] = {
        {"the later sibling covers the earlier one", [](SceneObject&, SceneObject&, SceneObject&) {}, "front:click"},
        {"an image that is not a raycast target lets the press through",
         [](SceneObject&, SceneObject& front, SceneObject&) { front.GetComponent<Image>()->SetRaycastTarget(false); },
         "badge:click"},
        {"a disabled image is not hit",
         [](SceneObject&, SceneObject& front, SceneObject&) { front.GetComponent<Image>()->SetEnabled(false); },
         "badge:click"},
        {"without the front panel, the back panel's child lies above its parent",
         [](SceneObject&, SceneObject& front, SceneObject&) { front.SetActive(false); }, "badge:click"},
        {"a panel scaled to nothing is not hit",
         [](SceneObject&, SceneObject& front, SceneObject&) {
             front.GetTransform().SetLocalScale({0, 0, 1});
         },
         "badge:click"},
        {"scaling the back panel down moves its badge away from the point",
         [](SceneObject& back, SceneObject& front, SceneObject&) {
             front.SetActive(false);
             // Scaled about its corner, the back panel spans 0..800 and still holds the point at
             // 700, while its badge ends at 640.
             back.GetTransform().SetLocalScale({0.8f, 0.8f, 1});
         },
         "back:click"},
        {"behind everything the back panel is hit",
         [](SceneObject&, SceneObject& front, SceneObject& badge) {
             // Both images above the back panel have to go: front is switched off, and the badge
             // stays visible but ignores presses.
             front.SetActive(false);
             badge.GetComponent<Image>()->SetRaycastTarget(false);
         },
         "back:click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& layer = scene.CreateObject("layer", &root);
        SceneObject& back = Box(layer, "back", {0, 0}, {1000, 1000});
        SceneObject& badge = Box(back, "badge", {500, 500}, {300, 300});
        SceneObject& front = Box(layer, "front", {600, 600}, {300, 300});
        Listen(back, "back");
        Listen(badge, "badge");
        Listen(front, "front");
        c.change(back, front, badge);
        // The log is shared by all cases, so the entries of the case before must go.
        log.clear();

        // (700, 700) lies in all three; with the back panel at 0.8 about its corner, the badge spans 400..640.
        Tap({700, 700});
        // One tap gives a down, an up and a click, in that order, so the last entry is the click.
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log.back(), c.expected);
        scene.DestroyImmediate(layer);
    }
}

TEST_F(EventSystemTest, ScreenPixelsAreMappedOntoTheCanvasAndALaterCanvasLiesOnTop) {
    SceneObject& button = Box(root, "button", {100, 100}, {100, 100});
    Listen(button, "button");
    // Pixel 75 is canvas unit 150, inside the button's 100..200, while pixel 150 is unit 300,
    // outside it. Without the mapping both results would be swapped.
    EXPECT_EQ(events.Raycast({75, 75}), button.GetComponent<Image>());
    EXPECT_EQ(events.Raycast({150, 150}), nullptr);

    SceneObject& overlayRoot = scene.CreateObject("overlay");
    overlayRoot.AddComponent<Canvas>().SetScreenSize({540, 960});
    SceneObject& cover = Box(overlayRoot, "cover", {0, 0}, {1080, 1920});
    EXPECT_EQ(events.Raycast({75, 75}), cover.GetComponent<Image>());
    // Disabling the canvas alone uncovers the button, though the cover's own image stays enabled.
    overlayRoot.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(events.Raycast({75, 75}), button.GetComponent<Image>());
}

TEST_F(EventSystemTest, EachNotificationBubblesToTheNearestEnabledHandler) {
    SceneObject& panel = Box(root, "panel", {0, 0}, {1000, 1000});
    SceneObject& row = Box(panel, "row", {0, 0}, {1000, 500});
    SceneObject& icon = Box(row, "icon", {0, 0}, {200, 200});
    Recorder& panelHandler = Listen(panel, "panel");
    Recorder& rowHandler = Listen(row, "row");

    // The icon lies on top but has no handler, so the search climbs to the row and stops there;
    // the panel hears nothing.
    Tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"row:down", "row:up", "row:click"}));

    log.clear();
    // A disabled handler is passed over as if it were absent, and the search goes on to the panel.
    rowHandler.SetEnabled(false);
    Tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down", "panel:up", "panel:click"}));

    // A click-only handler on the icon takes the click; down and up still go up to the panel.
    log.clear();
    // The icon now answers for clicks but not for down or up, so one tap is split between two
    // objects.
    icon.AddComponent<ClickOnly>(log);
    Tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"panel:down", "panel:up", "clickOnly:click"}));
    EXPECT_EQ(panelHandler.events.front().position, Px({100, 100}));
}

TEST_F(EventSystemTest, AClickNeedsTheUpOnTheHandlerThatTookTheDown) {
    struct Case {
        const char* name;
        std::vector<Vector2> path;  // down at the first point, moves, up at the last
        std::vector<std::string> expected;
    };
    // A spans 0..400 and B spans 500..900 across; the child covers 100..200 inside A. Nothing lies
    // at height 1500.
    const Vector2 onA{100, 100};
    const Vector2 onB{600, 100};
    const Vector2 onChildOfA{150, 150};
    const Vector2 nowhere{100, 1500};
    // What decides a click is the handler reached from the image, not the image itself, so lifting
    // over A's child still counts. Where the finger went in between does not matter.
    const Case cases[] = {
        {"down and up on A", {onA, onA}, {"A:down", "A:up", "A:click"}},
        {"up on another image of A's", {onA, onChildOfA}, {"A:down", "A:up", "A:click"}},
        {"down on A, up on B", {onA, onB}, {"A:down", "A:up"}},
        {"down on A, up over nothing", {onA, nowhere}, {"A:down", "A:up"}},
        {"sliding off A and back", {onA, onB, nowhere, onA}, {"A:down", "A:drag", "A:up", "A:click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& layer = scene.CreateObject("layer", &root);
        SceneObject& a = Box(layer, "A", {0, 0}, {400, 400});
        Box(a, "A's child", {100, 100}, {100, 100});
        Listen(a, "A");
        Listen(Box(layer, "B", {500, 0}, {400, 400}), "B");
        log.clear();

        Down(c.path.front());
        // Moves to the points between the first and the last, so a path of two points has none.
        // The four-point path makes two moves with no frame between them, and they are heard as a
        // single drag.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) Drag(c.path[i], {1, 0});
        Up(c.path.back());
        EXPECT_EQ(log, c.expected);
        scene.DestroyImmediate(layer);
    }
}

TEST_F(EventSystemTest, DragsCarryTheirDeltasToTheHandlerPressedWhereverThePointerGoes) {
    SceneObject& pad = Box(root, "pad", {0, 0}, {400, 400});
    Recorder& handler = Listen(pad, "pad");
    Listen(Box(root, "other", {500, 0}, {400, 400}), "other");

    // A frame runs after each move, so a drag wrongly accepted here would show up in the log
    // instead of merging with a later one.
    Drag({100, 100}, {9, 9});  // not pressed: nobody hears it
    runner.RunFrames(1);
    Down({100, 100});
    Drag({120, 140}, {10, 20});
    runner.RunFrames(1);
    // The press belongs to the pad until the lift, so the pad hears this move although the pointer
    // is over the other box.
    Drag({700, 100}, {-3, 5});  // over the other image now
    runner.RunFrames(1);
    Up({700, 100});
    Drag({700, 100}, {50, 50});  // released: nobody hears it
    runner.RunFrames(1);

    EXPECT_EQ(handler.drags, (std::vector<Vector2>{{10, 20}, {-3, 5}}));
    // The helper sends drags and lifts without a press position, so this shows that the event
    // system fills in the one from the down.
    for (const PointerEventData& e : handler.events) EXPECT_EQ(e.pressPosition, Px({100, 100}));
    // Index 2 is the second drag, after the down and the first drag.
    EXPECT_EQ(handler.events[2].position, Px({700, 100}));
    EXPECT_EQ(log, (std::vector<std::string>{"pad:down", "pad:drag", "pad:drag", "pad:up"}));
}

// A window may report any number of moves between two frames; each frame the handler hears at
// most one drag per finger, which carries all of that finger's movement since its last drag.
TEST_F(EventSystemTest, EachFrameAFingerDragsOnceWithAllItsMovementSinceItsLastDrag) {
    struct Case {
        const char* what;
        // Per frame, the moves of the finger before that frame runs (pixels).
        std::vector<std::vector<Vector2>> frames;
        bool liftAfter;  // lifted after the last frame's moves, before that frame runs
        std::vector<Vector2> heard;
    };
    // Movement within a frame is summed: (0, -2) and (1, 0) are heard as (1, -2). A frame without
    // moves gives no drag, but moves that cancel out still give one, with a delta of zero.
    const Case cases[] = {
        {"four small moves in one frame", {{{0, 10}, {0, 10}, {0, 10}, {0, 10}}}, false, {{0, 40}}},
        {"equal moves in successive frames", {{{0, 10}}, {{0, 10}}, {{0, 10}}}, false, {{0, 10}, {0, 10}, {0, 10}}},
        {"a frame without movement in between", {{{3, 1}}, {}, {{0, -2}, {1, 0}}}, false, {{3, 1}, {1, -2}}},
        {"there and back within a frame", {{{0, 25}, {0, -25}}}, false, {{0, 0}}},
        {"a flick lifted before the frame", {{{0, 30}, {0, 50}}}, true, {{0, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& pad = Box(root, "pad", {0, 0}, {400, 400});
        Recorder& handler = Listen(pad, "pad");
        Down({100, 100});
        Vector2 at{100, 100};
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            for (Vector2 move : c.frames[f]) {
                // Moves are in pixels and the point is in canvas units, two to a pixel: a move of
                // 10 shifts it by 20.
                at += move * 2.0f;
                Drag(at, move);
            }
            // Lifting before the frame runs means the held movement must be delivered by the lift
            // itself, 30 + 50 = 80 for the flick.
            if (c.liftAfter && f + 1 == c.frames.size()) Up(at);
            runner.RunFrames(1);
        }
        if (!c.liftAfter) Up(at);
        EXPECT_EQ(handler.drags, c.heard);
        if (!handler.drags.empty()) {
            // The down is at index 0, so the last drag is at the index equal to the number of
            // drags. A merged drag must carry the finger's latest position, not that of its first
            // move.
            EXPECT_EQ(handler.events[handler.drags.size()].position, Px(at));
        }
        // Searching from the lift onwards finds any drag that was delivered too late.
        const auto up = std::find(log.begin(), log.end(), "pad:up");
        ASSERT_NE(up, log.end());
        EXPECT_EQ(std::find(up, log.end(), "pad:drag"), log.end()) << "the movement comes before the lift";
        log.clear();
        scene.DestroyImmediate(pad);
    }
}

TEST_F(EventSystemTest, FingersArePressesOfTheirOwn) {
    Recorder& a = Listen(Box(root, "A", {0, 0}, {400, 400}), "A");
    Recorder& b = Listen(Box(root, "B", {500, 0}, {400, 400}), "B");

    Down({100, 100}, 0);
    Down({600, 100}, 1);
    Drag({110, 100}, {5, 0}, 0);
    Drag({600, 130}, {0, 15}, 1);
    // Finger 1 moved in between, yet this joins finger 0's earlier move: (5, 0) and (0, 2) are
    // heard as (5, 2).
    Drag({110, 104}, {0, 2}, 0);
    runner.RunFrames(1);
    Up({600, 100}, 1);
    // Lifting one finger must leave the press of the other in place.
    EXPECT_TRUE(events.IsPointerPressed(0));
    EXPECT_FALSE(events.IsPointerPressed(1));
    Up({100, 100}, 0);

    EXPECT_EQ(log,
              (std::vector<std::string>{"A:down", "B:down", "A:drag", "B:drag", "B:up", "B:click", "A:up", "A:click"}));
    EXPECT_EQ(a.drags, (std::vector<Vector2>{{5, 2}}));
    EXPECT_EQ(b.drags, (std::vector<Vector2>{{0, 15}}));
}

TEST_F(EventSystemTest, AHandlerDestroyedDuringAPressHearsNothingMore) {
    SceneObject& doomed = Box(root, "doomed", {0, 0}, {400, 400});
    Listen(doomed, "doomed");
    Down({100, 100});
    // Destroy takes effect when the next frame runs, so the moves below meet the handler in both
    // states: marked for removal, and gone.
    scene.Destroy(doomed);
    Drag({100, 110}, {0, 5});  // destroyed, not yet freed
    runner.RunFrames(1);       // freed now
    Drag({100, 120}, {0, 5});
    // The lift finds no handler to tell, but it must still end the press, as the last check shows.
    Up({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"doomed:down"}));
    EXPECT_FALSE(events.IsPointerPressed(0));
}

}  // namespace
}  // namespace Platform
