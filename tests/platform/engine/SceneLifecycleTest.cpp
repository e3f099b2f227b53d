/*
 * Pins down when component hooks run as objects are created, switched on and off, copied,
 * destroyed and unloaded. Recorder components append "tag:hook" lines to a trace that the fixture
 * owns and reaches them through a global pointer. A test changes the scene, runs some frames, then
 * calls Take, which returns the lines gathered since the last Take and empties the trace. Updates
 * and fixed updates are only counted, so the trace does not grow with the number of frames.
 */
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"

#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::Component;
using Platform::SceneObject;

// Null outside a running test, in which case Note drops its line.
std::vector<std::string>* g_trace = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag_) : tag(std::move(tag_)) {}
    std::string tag;
    int updates = 0;
    int fixedUpdates = 0;

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { ++updates; }
    void OnFixedUpdate() override { ++fixedUpdates; }

private:
    void Note(const char* what) {
        if (g_trace) g_trace->push_back(tag + ":" + what);
    }
};

// TearDown clears the pointer before the members are destroyed, so hooks that run while the scene
// goes down write nothing. The scene reference is bound from runner and therefore has to be
// declared after it.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> Take() { return std::exchange(trace, {}); }

    std::vector<std::string> trace;
    TestSupport::SceneRunner runner;
    Platform::Scene& scene = runner.GetScene();
};

TEST_F(LifecycleTest, AddingToActiveObjectCreatesAndEnablesAtOnceAndStartsBeforeFirstUpdate) {
    SceneObject& o = scene.CreateObject("o");
    Recorder& r = o.AddComponent<Recorder>("a");
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:create", "a:enable"}));
    runner.RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:start"}));
    // The count of 1 shows that start and the first update fall in the same frame.
    EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, InactiveParentDefersCreationUntilActivatedAndDisablesEverythingBelow) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = scene.CreateObject("child", &parent);
    child.AddComponent<Recorder>("c");
    // The child is active itself, but its parent is not, so even the create hook is held back.
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:create", "c:enable"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:disable"}));
    // Switching off the parent leaves the child's own flag set, which is how the child comes back
    // when the parent does.
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsActiveSelf());
    parent.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:enable"})) << "creation runs only once";
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotEnabledAndTakesNoUpdates) {
    SceneObject& o = scene.CreateObject("o");
    o.SetActive(false);
    Recorder& r = o.AddComponent<Recorder>("a");
    // Has to come before the object is activated, otherwise the enable hook would run along with
    // create.
    r.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:create"}));
    runner.RunFrames(3);
    EXPECT_EQ(r.updates, 0);
    r.SetEnabled(true);
    runner.RunFrames(1);
    // This trace also covers the three frames run while disabled, so a start in one of them would
    // show ahead of the enable.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:enable", "a:start"}));
    EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, AComponentSwitchedOffBeforeItsStartStartsOnceWhenSwitchedOnFramesLater) {
    SceneObject& o = scene.CreateObject("o");
    Recorder& early = o.AddComponent<Recorder>("early");
    Recorder& late = o.AddComponent<Recorder>("late");
    late.SetEnabled(false);
    runner.RunFrames(5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"early:create", "early:enable", "late:create", "late:enable",
                                                "late:disable", "early:start"}));
    EXPECT_EQ(late.updates, 0);

    late.SetEnabled(true);
    runner.RunFrames(3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"late:enable", "late:start"}));
    EXPECT_EQ(late.updates, 3) << "started in time for the first update after being switched on";
    // 5 frames before late was switched on plus 3 after it.
    EXPECT_EQ(early.updates, 8);
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
    SceneObject& o = scene.CreateObject("o");
    SceneObject& child = scene.CreateObject("child", &o);
    child.AddComponent<Recorder>("c");
    Take();
    // Only marks the object: the child can still be found, and in the coming frame it even gets
    // its start before being disabled and destroyed.
    scene.Destroy(o);
    EXPECT_TRUE(Take().empty());
    EXPECT_NE(scene.Find("child"), nullptr);
    runner.RunFrames(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:start", "c:disable", "c:destroy"}));
    EXPECT_EQ(scene.Find("o"), nullptr);
}

TEST_F(LifecycleTest, TemplateCopiesRunCreationHooksAtOnceAndTemplatesNever) {
    // The builder adds its part through root's own scene and under root, so the part belongs to
    // the tree that is copied.
    Platform::Prefab prefab("thing", [](SceneObject& root) {
        root.AddComponent<Recorder>("root");
        SceneObject& child = root.GetScene().CreateObject("part", &root);
        child.AddComponent<Recorder>("part");
    });
    SceneObject& templ = prefab.GetTemplateObject(scene);
    EXPECT_NE(templ.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Take().empty()) << "the template itself never comes alive";

    SceneObject& copy = scene.Instantiate(prefab);
    EXPECT_EQ(copy.GetName(), "thing");
    EXPECT_EQ(Take(), (std::vector<std::string>{"root:create", "root:enable", "part:create", "part:enable"}));
    // The copy owns a component of its own, so changing it cannot alter the template.
    EXPECT_NE(copy.GetComponent<Recorder>(), templ.GetComponent<Recorder>());
}

TEST_F(LifecycleTest, PersistentRootsSurviveASceneChange) {
    SceneObject& keep = scene.CreateObject("keep");
    keep.MarkPersistent();
    scene.CreateObject("drop").AddComponent<Recorder>("d");
    Take();
    scene.UnloadNonPersistent();
    // Unloading takes effect at once, without a frame being run, and the missing start line is due
    // to that too.
    EXPECT_EQ(Take(), (std::vector<std::string>{"d:disable", "d:destroy"}));
    EXPECT_NE(scene.Find("keep"), nullptr);
    EXPECT_EQ(scene.Find("drop"), nullptr);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndTheTimeScale) {
    Recorder& r = scene.CreateObject("o").AddComponent<Recorder>("a");
    runner.RunFrames(60);  // one second at 60 fps = 50 steps of 0.02 s
    EXPECT_EQ(r.fixedUpdates, 50);
    // With game time standing still no step comes due, so the count stays at 50 while updates go
    // from 60 to 120.
    scene.GetTime().timeScale = 0.0f;
    runner.RunFrames(60);
    EXPECT_EQ(r.fixedUpdates, 50);
    EXPECT_EQ(r.updates, 120) << "frames still run while time is frozen";
}

TEST_F(LifecycleTest, RoutinesEndWhenTheirOwnerIsSwitchedOff) {
    SceneObject& o = scene.CreateObject("o");
    Recorder& r = o.AddComponent<Recorder>("a");
    int calls = 0;
    // Returning false keeps the routine going: two frames give two calls.
    auto handle = scene.StartRoutine(r, [&calls] {
        ++calls;
        return false;
    });
    runner.RunFrames(2);
    EXPECT_EQ(calls, 2);
    o.SetActive(false);
    // The routine is gone as soon as its owner is switched off, before another frame runs, and
    // switching the owner on again does not bring it back.
    EXPECT_FALSE(scene.IsRoutineRunning(handle));
    o.SetActive(true);
    runner.RunFrames(2);
    EXPECT_EQ(calls, 2);
}

}  // namespace
