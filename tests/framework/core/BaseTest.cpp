/*
 * Checks what Base offers to components: tween sequences kept in a registry, delayed actions,
 * fades, and setters and tweens for single axes. Most tests put a Probe in the fixture's scene,
 * start something on it, step the scene by frames or seconds and then compare values, the trace of
 * callbacks, and the counts held by both the component and the tween engine. A rule runs through
 * the sequence tests: sequences belong to their component, so switching it off or destroying its
 * object kills them without running their completion callbacks. Parameterised suites run one body
 * over several layers, switch-off ways, delays or axes.
 */
#include "framework/FrameworkTestScene.h"
#include "framework/core/Base.h"
#include "framework/core/CustomFadeAll.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Quaternion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Platform::Color;
using Platform::SceneObject;
using Platform::Vector3;
using Quarnix::Core::Base;

/// A Base that runs one queued action from inside its per-frame hook, to call Base operations
/// from within a frame as the game's components do.
class Probe : public Base {
public:
    // Runs once, in the next OnUpdate, and is empty again afterwards.
    std::function<void()> duringUpdate;

protected:
    void OnUpdate() override {
        if (!duringUpdate) return;
        // The action is moved out and the field cleared before the call, so that an action may
        // queue another one for the following frame without having it wiped, and without
        // destroying the function that is still running.
        std::function<void()> action = std::move(duringUpdate);
        duringUpdate = nullptr;
        action();
    }
};

class BaseTest : public FrameworkTesting::FrameworkTestScene {
protected:
    // The scene owns the probe, so the reference must not be used once the scene has destroyed the
    // object.
    Probe& MakeProbe(const char* name = "probe", SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent).AddComponent<Probe>();
    }

    /// A tween of one float, for sequences that must not share a transform.
    Platform::Tween Animate(float& value, float end, float duration) {
        // Both lambdas hold the float by reference, so it has to outlive the tween.
        return Tweens().To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }

    /// A callback piece that appends `tag` to `trace`.
    Platform::Sequence Mark(Base& b, const char* tag) {
        // The pieces of a sequence run one after the other, so a mark placed last is reached only
        // when everything before it has finished or been completed by a kill.
        return b.OnFinish([this, tag] { trace.emplace_back(tag); });
    }

    // Tags in the order in which the callbacks ran; an empty trace proves that none did.
    std::vector<std::string> trace;
};

// One layer, and whether a sequence on an object of that layer goes on while the time scale is
// zero.
struct ClockCase {
    const char* name;
    int layer;
    bool runsWhilePaused;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class SequenceClockTest : public BaseTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(SequenceClockTest, OnlyInterfaceObjectsKeepAnimatingAtTimeScaleZero) {
    Probe& p = MakeProbe();
    p.GetObject().SetLayer(GetParam().layer);
    scene.GetTime().timeScale = 0.0f;

    // The move takes half of the second that is run, so on a layer that keeps animating it must
    // have ended, and on the others it must not have moved at all.
    p.Sequence({p.MoveX(5.0f, 0.5f), Mark(p, "done")});
    runner.RunSeconds(1.0f);

    const bool runs = GetParam().runsWhilePaused;
    EXPECT_FLOAT_EQ(p.GetPositionX(), runs ? 5.0f : 0.0f);
    EXPECT_EQ(trace, runs ? std::vector<std::string>{"done"} : std::vector<std::string>{});
    // A sequence frozen by the time scale is still registered and counts as running; only the one
    // that completed has left the registry.
    EXPECT_EQ(p.IsAnySequenceRunning(), !runs);
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, so a new case needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(Layers, SequenceClockTest,
                         ::testing::Values(ClockCase{"UI", Platform::Layers::UI, true},
                                           ClockCase{"Default", Platform::Layers::Default, false},
                                           ClockCase{"Road", Platform::Layers::Road, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTest, ASequenceLeavesTheRegistryWhenItCompletesButNotWhilePaused) {
    Probe& p = MakeProbe();
    float moving = 0.0f;
    float paused = 0.0f;
    p.Sequence({Animate(moving, 1.0f, 0.2f)}).SetId("moving");
    p.Sequence({Animate(paused, 1.0f, 0.2f)}).SetId("paused");
    // Both sequences last 0.2 s and 0.5 s are run, so the pause alone explains why the second one
    // is still at zero.
    p.PauseSequence("paused");
    EXPECT_TRUE(p.ContainsSequence("moving"));

    runner.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(moving, 1.0f);
    EXPECT_FALSE(p.ContainsSequence("moving"));
    EXPECT_TRUE(p.ContainsSequence("paused"));
    EXPECT_TRUE(p.IsAnySequenceRunning()) << "a paused sequence still counts";
    EXPECT_FLOAT_EQ(paused, 0.0f);

    // The paused sequence has used up none of its time, so it now needs its full 0.2 s.
    p.ResumeSequences();
    runner.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(paused, 1.0f);
    EXPECT_FALSE(p.IsAnySequenceRunning());
    EXPECT_TRUE(p.GetSequences().empty());
}

// One way to switch a component off and the matching way to switch it on again. Both functions
// receive the probe and its parent, and use whichever they need.
struct SwitchOffCase {
    const char* name;
    std::function<void(Probe&, SceneObject& parent)> off;
    std::function<void(Probe&, SceneObject& parent)> on;
};

void PrintTo(const SwitchOffCase& c, std::ostream* os) { *os << c.name; }

class SwitchOffTest : public BaseTest, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOffTest, KillsTheSequencesUncompletedAndSwitchingOnAgainDoesNotRestartThem) {
    SceneObject& parent = scene.CreateObject("parent");
    Probe& p = MakeProbe("probe", &parent);
    p.Sequence({p.MoveX(4.0f, 0.5f), Mark(p, "finished")});
    runner.RunSeconds(0.25f);
    const float halfway = p.GetPositionX();
    // Half of the 0.5 s move to 4 has passed, so x is near 2. The wide bounds leave room for an
    // easing curve but rule out a move that has not begun or has already ended.
    ASSERT_GT(halfway, 1.0f);
    ASSERT_LT(halfway, 3.0f);

    GetParam().off(p, parent);
    EXPECT_FALSE(p.IsAnySequenceRunning());
    // The registry and the engine are checked separately, since a sequence dropped from the
    // registry could still be running in the engine.
    EXPECT_EQ(Tweens().ActiveSequenceCount(), 0);
    GetParam().on(p, parent);
    // Only 0.25 s of the move was left, so a sequence that resumed or restarted would have reached
    // 4 by now.
    runner.RunSeconds(1.0f);

    EXPECT_FLOAT_EQ(p.GetPositionX(), halfway);
    EXPECT_TRUE(trace.empty()) << "completion callbacks must not run";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchOffTest,
    ::testing::Values(SwitchOffCase{"OwnObject", [](Probe& p, SceneObject&) { p.Deactivate(); },
                                    [](Probe& p, SceneObject&) { p.Activate(); }},
                      SwitchOffCase{"Parent", [](Probe&, SceneObject& parent) { parent.SetActive(false); },
                                    [](Probe&, SceneObject& parent) { parent.SetActive(true); }},
                      SwitchOffCase{"Component", [](Probe& p, SceneObject&) { p.SetEnabled(false); },
                                    [](Probe& p, SceneObject&) { p.SetEnabled(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTest, DestroyingTheObjectKillsItsSequences) {
    Probe& p = MakeProbe();
    p.Sequence({p.MoveX(4.0f, 1.0f), Mark(p, "finished")});
    // Two frames put the sequence under way before its object goes.
    runner.RunFrames(2);
    scene.Destroy(p.GetObject());
    runner.RunSeconds(1.0f);
    // Both counts matter: the move inside the sequence must go with it, not live on as a loose
    // tween.
    EXPECT_EQ(Tweens().ActiveSequenceCount(), 0);
    EXPECT_EQ(Tweens().ActiveTweenCount(), 0);
    EXPECT_TRUE(trace.empty());
}

TEST_F(BaseTest, ASequenceStartedWhileSwitchedOffDiesWithTheComponent) {
    Probe& p = MakeProbe();
    // Switching off comes first here, so the kill that goes with it has already happened when the
    // sequence starts. That leaves the destruction of the object as the only thing that can end
    // it.
    p.Deactivate();
    p.Sequence({p.MoveX(4.0f, 1.0f)});
    runner.RunFrames(2);
    ASSERT_EQ(Tweens().ActiveSequenceCount(), 1) << "nothing stops it while the component is off";

    scene.Destroy(p.GetObject());
    runner.RunFrames(1);
    EXPECT_EQ(Tweens().ActiveSequenceCount(), 0) << "it would go on writing a freed transform";
    // More frames give a leftover tween the chance to write to the freed transform, where a memory
    // checker would report it.
    runner.RunSeconds(1.0f);
}

TEST_F(BaseTest, KillSequencesWithCompletionRunsTheRemainingCallbacksNewestFirst) {
    Probe& p = MakeProbe();
    p.Sequence({p.Delay(1.0f), Mark(p, "older")});
    p.Sequence({p.MoveX(3.0f, 1.0f), Mark(p, "newer")});
    runner.RunFrames(1);

    // Completing moves a sequence to its end at once: x jumps to 3 after a single frame of a
    // one-second move. The newer sequence is completed first, hence the order of the trace.
    p.KillSequences(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"newer", "older"}));
    EXPECT_FLOAT_EQ(p.GetPositionX(), 3.0f);
    EXPECT_FALSE(p.IsAnySequenceRunning());
    EXPECT_EQ(Tweens().ActiveSequenceCount(), 0);
}

TEST_F(BaseTest, KillSequencesWithoutCompletionRunsNoCallback) {
    Probe& p = MakeProbe();
    p.Sequence({p.Delay(1.0f), Mark(p, "a")});
    p.Sequence({p.MoveX(3.0f, 1.0f), Mark(p, "b")});
    runner.RunFrames(1);

    p.KillSequences(false);
    // 1.5 s outlasts both sequences, so one that survived the kill would leave a tag in the trace
    // and x at 3.
    runner.RunSeconds(1.5f);
    EXPECT_TRUE(trace.empty());
    // One frame of the move covers about 0.05 at an even pace. Staying under 0.5 shows that x was
    // neither sent to its end nor moved on afterwards.
    EXPECT_LT(p.GetPositionX(), 0.5f);
    EXPECT_FALSE(p.IsAnySequenceRunning());
}

TEST_F(BaseTest, ASequenceThatACompletionCallbackStartsDuringTheKillStaysRegistered) {
    Probe& p = MakeProbe();
    // The callback adds to the registry while KillSequences is working through it. The new
    // sequence must be neither completed by the same kill nor lost from the registry.
    p.Sequence({p.Delay(1.0f), p.OnFinish([&p, this] {
                    trace.emplace_back("first");
                    p.Sequence({p.Delay(1.0f), Mark(p, "follow-up")}).SetId("follow-up");
                })});

    p.KillSequences(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(p.ContainsSequence("follow-up"));
    EXPECT_EQ(p.GetSequences().size(), 1u);

    // 1.2 s covers the one-second wait of the follow-up, which proves that it was really running
    // and not merely listed.
    runner.RunSeconds(1.2f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "follow-up"}));
    EXPECT_FALSE(p.IsAnySequenceRunning());
}

// The hide pattern of the screens: the last piece of a sequence switches the object off. When
// that piece runs because the sequences are being completed, the disable rule still holds for
// everything not completed yet.
TEST_F(BaseTest, SwitchingOffFromACompletionCallbackKillsTheOthersUncompleted) {
    Probe& p = MakeProbe();
    // The kill goes from newest to oldest, so this one is still waiting its turn when the newer
    // sequence switches the object off. Its tag must then stay out of the trace, as must the mark
    // behind the hide piece.
    p.Sequence({p.Delay(1.0f), Mark(p, "older")});
    p.Sequence({p.Delay(1.0f), p.OnFinish([&p, this] {
                    trace.emplace_back("hide");
                    p.Deactivate();
                }),
                Mark(p, "after hide")});

    p.KillSequences(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"hide"}));
    EXPECT_FALSE(p.IsAnySequenceRunning());
    EXPECT_EQ(Tweens().ActiveSequenceCount(), 0);
}

TEST_F(BaseTest, IdOperationsActOnEveryExactMatchAndOnNothingElse) {
    Probe& p = MakeProbe();
    // Two sequences share an id, one has another id and one has none, so a match that is too wide
    // or stops at the first hit shows up in one of the values.
    std::array<float, 4> values{};
    p.Sequence({Animate(values[0], 1.0f, 1.0f)}).SetId("a");
    p.Sequence({Animate(values[1], 1.0f, 1.0f)}).SetId("a");
    p.Sequence({Animate(values[2], 1.0f, 1.0f)}).SetId("b");
    p.Sequence({Animate(values[3], 1.0f, 1.0f)});

    p.PauseSequence("a");
    // This differs from the id in case only and must match nothing.
    p.PauseSequence("A");
    p.PauseSequence("");
    runner.RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[1], 0.0f);
    EXPECT_NEAR(values[2], 0.5f, 0.02f);
    EXPECT_NEAR(values[3], 0.5f, 0.02f);
    EXPECT_FALSE(p.ContainsSequence(""));

    // Resuming goes on from where the pause began. After 0.25 s the values are near 0.25, not near
    // the 0.75 they would have without the pause.
    p.ResumeSequence("a");
    runner.RunSeconds(0.25f);
    EXPECT_NEAR(values[0], 0.25f, 0.02f);
    EXPECT_NEAR(values[1], 0.25f, 0.02f);

    p.KillSequence("a", true);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    EXPECT_FALSE(p.ContainsSequence("a"));
    EXPECT_TRUE(p.ContainsSequence("b"));
    // The sequences left are the one with the other id and the one without an id, both about 0.75
    // s into their second.
    EXPECT_EQ(p.GetSequences().size(), 2u);
}

TEST_F(BaseTest, KillSequenceGoesFromTheNewestMatchToTheOldest) {
    Probe& p = MakeProbe();
    p.Sequence({p.Delay(1.0f), Mark(p, "a1")}).SetId("a");
    p.Sequence({p.Delay(1.0f), Mark(p, "b")}).SetId("b");
    p.Sequence({p.Delay(1.0f), Mark(p, "a2")}).SetId("a");

    // The sequence with the other id lies between the two matches and has to be passed over
    // without running its callback.
    p.KillSequence("a", true);
    EXPECT_EQ(trace, (std::vector<std::string>{"a2", "a1"}));
    // Killed without completion, so the trace must stay as it was.
    p.KillSequence("b", false);
    EXPECT_EQ(trace, (std::vector<std::string>{"a2", "a1"}));
    EXPECT_FALSE(p.IsAnySequenceRunning());
}

TEST_F(BaseTest, TheRegistryForgetsASequenceKilledBehindItsBack) {
    Probe& p = MakeProbe();
    // The caller sets a kill callback of its own here, and the registry must notice the end of the
    // sequence all the same.
    p.Sequence({p.Delay(1.0f)}).SetId("gone").OnKill([] {});
    p.Sequence({p.Delay(1.0f)}).SetId("kept");
    // The kill goes straight to the engine, past every method of the component.
    Tweens().KillById("gone");
    EXPECT_FALSE(p.ContainsSequence("gone"));
    EXPECT_EQ(p.GetSequences().size(), 1u);
    Tweens().KillById("kept");
    EXPECT_FALSE(p.IsAnySequenceRunning());
}

// One delay, the clock it is measured on and the frame in which its action is expected.
struct DelayCase {
    const char* name;
    float delay;
    bool timeIndependent;
    float timeScale;
    /// Frames after the calling one at which the action runs; -1: never within a second.
    int framesLater;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class DelayActionTest : public BaseTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayActionTest, RunsOnTheFirstFrameAtWhichTheRemainingTimeIsBelowZero) {
    const DelayCase& c = GetParam();
    Probe& p = MakeProbe();
    runner.RunFrames(2);
    scene.GetTime().timeScale = c.timeScale;

    long long calledAt = -1;
    long long ranAt = -1;
    // DelayAction is called from within the update, as a component would do it, and the frame
    // number is noted at that moment, so the difference counts from the calling frame.
    p.duringUpdate = [&] {
        calledAt = scene.GetTime().frameCount;
        p.DelayAction(
            c.delay, [&] { ranAt = scene.GetTime().frameCount; }, c.timeIndependent);
    };
    // The calling frame and 60 more, which is the second that the cases marked -1 refer to.
    runner.RunFrames(61);

    // If the update had not run, both numbers would still be -1 and the check for a delay that
    // does not end would pass without testing anything.
    ASSERT_GE(calledAt, 0);
    if (c.framesLater < 0) {
        EXPECT_EQ(ranAt, -1);
    } else {
        // At half speed a frame takes off 1/120 s: of 0.04 s about 0.007 is left after four frames
        // and it falls below zero in the fifth. A delay of exactly zero is not below zero in the
        // calling frame, so it runs one frame later, while a negative one runs at once.
        EXPECT_EQ(ranAt - calledAt, c.framesLater);
    }
}

// Frames are 1/60 s. 0.04 s outlasts two frames and ends within the third.
INSTANTIATE_TEST_SUITE_P(Timing, DelayActionTest,
                         ::testing::Values(DelayCase{"ZeroRunsNextFrame", 0.0f, false, 1.0f, 1},
                                           DelayCase{"NegativeRunsAtOnce", -1.0f, false, 1.0f, 0},
                                           DelayCase{"ScaledTime", 0.04f, false, 1.0f, 3},
                                           DelayCase{"HalfTimeScale", 0.04f, false, 0.5f, 5},
                                           DelayCase{"ScaledTimeStopsAtTimeScaleZero", 0.04f, false, 0.0f, -1},
                                           DelayCase{"RealTimeIgnoresTimeScaleZero", 0.04f, true, 0.0f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTest, DelayActionCalledBetweenFramesRunsInTheNextFrame) {
    Probe& p = MakeProbe();
    runner.RunFrames(2);
    int ran = 0;
    p.DelayAction(
        0.0f, [&] { ++ran; }, false);
    // Even with no delay the action does not run inside the call when it is made between frames.
    EXPECT_EQ(ran, 0);
    runner.RunFrames(1);
    EXPECT_EQ(ran, 1);
    // The extra frames show that the action runs once and is not repeated.
    runner.RunFrames(5);
    EXPECT_EQ(ran, 1);
}

TEST_F(BaseTest, DelayActionEndsUnrunWhenTheObjectIsSwitchedOffAndRefusesAnEmptyAction) {
    Probe& p = MakeProbe();
    runner.RunFrames(1);
    bool ran = false;
    Platform::Scene::RoutineHandle wait = p.DelayAction(
        0.1f, [&] { ran = true; }, true);
    EXPECT_TRUE(scene.IsRoutineRunning(wait));
    // No frame passes between switching off and on, so the wait has to end at the moment of
    // switching off and must not be picked up again.
    p.Deactivate();
    p.Activate();
    runner.RunSeconds(0.5f);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(scene.IsRoutineRunning(wait));

    // An empty action is refused with an invalid handle and a logged error; nothing is thrown and
    // no wait is started.
    EXPECT_FALSE(p.DelayAction(0.1f, nullptr, false).IsValid());
    // The count is asserted before the first entry is read, as indexing an empty vector is
    // undefined.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("empty action"), std::string::npos) << errors[0];
}

class FadeAllTest : public BaseTest {
protected:
    // A panel with a half see-through background, a red title, an icon and a hidden badge.
    FadeAllTest()
        : panel(MakeProbe("panel")),
          background(Child("background").AddComponent<Platform::Image>()),
          title(Child("title").AddComponent<Platform::Text>()),
          icon(Child("icon").AddComponent<Platform::Image>()),
          badge(Child("badge").AddComponent<Platform::Image>()) {
        // Gives the background a target alpha of its own, which FadeAll uses in place of the one
        // it is called with.
        background.GetObject().AddComponent<Quarnix::Core::CustomFadeAll>().fade = 0.6f;
        title.SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        badge.GetObject().SetActive(false);
    }

    SceneObject& Child(const char* name) { return scene.CreateObject(name, &panel.GetObject()); }

    // Has to stay the first member: members are initialised in the order of their declaration, and
    // Child reads the panel to build the others.
    Probe& panel;
    Platform::Image& background;
    Platform::Text& title;
    Platform::Image& icon;
    Platform::Image& badge;
};

TEST_F(FadeAllTest, FadesEveryActiveGraphicCustomOnesToTheirOwnAlphaAndCallsBackAfterTheDuration) {
    bool done = false;
    panel.FadeAll(0.0f, 0.5f, Platform::Ease::Linear, [&done] { done = true; });
    // Background, title and icon make three and the wait for the callback makes four; the inactive
    // badge gets none.
    EXPECT_EQ(panel.GetSequences().size(), 4u) << "one per graphic, and the wait";

    runner.RunSeconds(0.25f);
    // Halfway, the background has gone from 1 to 0.8 on its way to 0.6, and the other two from 1
    // to 0.5 on their way to 0.
    EXPECT_NEAR(background.GetColor().a, 0.8f, 0.02f);
    EXPECT_NEAR(title.GetColor().a, 0.5f, 0.02f);
    EXPECT_NEAR(icon.GetColor().a, 0.5f, 0.02f);
    // This brings the total to 0.45 s, just short of the 0.5 s duration; the next 0.1 s passes it.
    runner.RunSeconds(0.2f);
    EXPECT_FALSE(done);

    runner.RunSeconds(0.1f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(background.GetColor().a, 0.6f);
    EXPECT_FLOAT_EQ(title.GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(icon.GetColor().a, 0.0f);
    EXPECT_EQ(title.GetColor(), Color(1.0f, 0.0f, 0.0f, 0.0f)) << "red, green and blue stay";
    EXPECT_FLOAT_EQ(badge.GetColor().a, 1.0f) << "inactive graphics are left alone";
    EXPECT_FALSE(panel.IsAnySequenceRunning());
}

TEST_F(FadeAllTest, SwitchingThePanelOffStopsTheFadeAndTheCallback) {
    bool done = false;
    panel.FadeAll(0.0f, 0.5f, Platform::Ease::Linear, [&done] { done = true; });
    runner.RunSeconds(0.25f);
    // The wait for the callback is a sequence like the fades, so switching off ends it with them
    // and switching on brings neither back.
    panel.Deactivate();
    panel.Activate();
    runner.RunSeconds(0.5f);
    EXPECT_FALSE(done);
    // The graphics keep the alpha they had when the panel went off, halfway from 1 to 0.
    EXPECT_NEAR(icon.GetColor().a, 0.5f, 0.02f);
}

TEST_F(FadeAllTest, SetFadeAllSetsEveryActiveGraphicAtOnceIgnoringCustomFades) {
    panel.SetFadeAll(0.3f);
    // 0.3 and not the custom 0.6, which applies to FadeAll only.
    EXPECT_FLOAT_EQ(background.GetColor().a, 0.3f);
    EXPECT_EQ(title.GetColor(), Color(1.0f, 0.0f, 0.0f, 0.3f));
    EXPECT_FLOAT_EQ(icon.GetColor().a, 0.3f);
    EXPECT_FLOAT_EQ(badge.GetColor().a, 1.0f);
    EXPECT_FALSE(panel.IsAnySequenceRunning());
}

// A setter for one axis, the getter that reads the whole vector in the same space, and the index
// of the axis that should change.
struct AxisCase {
    const char* name;
    std::function<void(Base&, float)> set;
    std::function<Vector3(Base&)> get;
    int axis;
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisSetterTest : public BaseTest, public ::testing::WithParamInterface<AxisCase> {};

// Takes 0 for x and 1 for y; any other index gives z.
float AxisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

TEST_P(AxisSetterTest, ReplacesOneAxisAndKeepsTheOtherTwo) {
    // A moved, turned and scaled parent, so that world and local values differ.
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10.0f, -2.0f, 5.0f});
    parent.GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    parent.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Probe& p = MakeProbe("probe", &parent);
    p.SetLocalPosition({1.0f, 2.0f, 3.0f});
    p.SetLocalRotation(Vector3{10.0f, 20.0f, 30.0f});
    p.SetScale(1.5f, 2.5f, 3.5f);

    const AxisCase& c = GetParam();
    // Read back through the getter and not taken from the values set above, since the world
    // position also depends on the parent: y, for instance, starts at -2 + 2 * 2 = 2.
    const Vector3 before = c.get(p);
    c.set(p, 7.0f);
    const Vector3 after = c.get(p);
    for (int axis = 0; axis < 3; ++axis) {
        // The tolerance absorbs the rounding of going through the parent's transform and of
        // turning angles into a rotation and back.
        EXPECT_NEAR(AxisOf(after, axis), axis == c.axis ? 7.0f : AxisOf(before, axis), 1e-3f) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Setters, AxisSetterTest,
    ::testing::Values(
        AxisCase{"PositionX", [](Base& b, float v) { b.SetPositionX(v); }, [](Base& b) { return b.GetPosition(); }, 0},
        AxisCase{"PositionY", [](Base& b, float v) { b.SetPositionY(v); }, [](Base& b) { return b.GetPosition(); }, 1},
        AxisCase{"PositionZ", [](Base& b, float v) { b.SetPositionZ(v); }, [](Base& b) { return b.GetPosition(); }, 2},
        AxisCase{"LocalPositionX", [](Base& b, float v) { b.SetLocalPositionX(v); },
                 [](Base& b) { return b.GetLocalPosition(); }, 0},
        AxisCase{"LocalPositionZ", [](Base& b, float v) { b.SetLocalPositionZ(v); },
                 [](Base& b) { return b.GetLocalPosition(); }, 2},
        AxisCase{"ScaleX", [](Base& b, float v) { b.SetScaleX(v); }, [](Base& b) { return b.GetScale(); }, 0},
        AxisCase{"ScaleY", [](Base& b, float v) { b.SetScaleY(v); }, [](Base& b) { return b.GetScale(); }, 1},
        AxisCase{"LocalRotationY", [](Base& b, float v) { b.SetLocalRotationY(v); },
                 [](Base& b) { return b.GetLocalEulerRotation(); }, 1},
        AxisCase{"LocalRotationZ", [](Base& b, float v) { b.SetLocalRotationZ(v); },
                 [](Base& b) { return b.GetLocalEulerRotation(); }, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseTest, UniformScaleIsLocalAndSetParentKeepsTheWorldPlacement) {
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetLocalScale({3.0f, 3.0f, 3.0f});
    parent.GetTransform().SetLocalPosition({4.0f, 0.0f, 0.0f});
    Probe& p = MakeProbe("probe", &parent);
    p.SetScale(2.0f);
    // The parent's scale of 3 does not show, because SetScale and GetScale both work on the local
    // scale.
    EXPECT_EQ(p.GetScale(), (Vector3{2.0f, 2.0f, 2.0f}));

    // A world position, set while the parent is still moved and scaled; it is what has to survive
    // both changes of parent.
    p.SetPosition({1.0f, 2.0f, 3.0f});
    p.Unparent();
    EXPECT_EQ(p.GetObject().GetParent(), nullptr);
    EXPECT_NEAR(p.GetPositionX(), 1.0f, 1e-4f);
    // Without a parent the local scale has to hold the whole world scale, 3 * 2 = 6; back under
    // the parent it becomes 6 / 3 = 2 again.
    EXPECT_NEAR(p.GetScaleX(), 6.0f, 1e-4f) << "the world scale stays";
    p.SetParent(&parent);
    EXPECT_NEAR(p.GetPositionZ(), 3.0f, 1e-4f);
    EXPECT_NEAR(p.GetScaleY(), 2.0f, 1e-4f);
}

TEST_F(BaseTest, RectangleOperationsKeepTheOtherAxisAndSizeTweensAimAtTheCurrentOtherDimension) {
    Probe& p = MakeProbe();
    // Width, height and anchored position belong to this component, and the calls below would
    // throw without it.
    p.GetObject().AddComponent<Platform::RectTransform>();
    p.SetAnchoredPosition({30.0f, 40.0f});
    p.SetAnchoredPositionX(5.0f);
    EXPECT_EQ(p.GetAnchoredPosition(), (Vector3{5.0f, 40.0f, 0.0f}));
    p.SetWidth(300.0f);
    p.SetHeight(120.0f);

    // The two pieces run in turn and take 0.4 s together, which fits into the 0.5 s run below.
    p.Sequence({p.DoHeight(50.0f, 0.2f), p.MoveAnchoredY(-10.0f, 0.2f)});
    runner.RunSeconds(0.5f);
    // The height tween animates the size as a pair, so it has to carry the current width along as
    // its other target.
    EXPECT_FLOAT_EQ(p.GetWidth(), 300.0f);
    EXPECT_FLOAT_EQ(p.GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(p.GetAnchoredPositionX(), 5.0f);
    EXPECT_FLOAT_EQ(p.GetAnchoredPositionY(), -10.0f);
}

// Each one-axis shortcut animates its own axis only: chained, the second starts where the first
// left the other axis; side by side, or against code that moves another axis meanwhile, neither
// puts that axis back.
TEST_F(BaseTest, OneAxisTweensChainAndRunSideBySideWithoutPuttingTheOtherAxesBack) {
    // A way to start the tweens, an optional disturbance halfway, and the vector expected once
    // everything has ended.
    struct Case {
        const char* name;
        std::function<void(Base&)> start;
        // Runs 0.25 s in, halfway through the tweens; may be empty.
        std::function<void(Base&)> meanwhile;
        std::function<Vector3(Base&)> read;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"MoveY then MoveX",
         [](Base& b) {
             // The second piece starts with y at 5. Had it stored the whole position when it was
             // created, it would pull y back to 0.
             b.Sequence({b.MoveY(5.0f, 0.5f), b.MoveX(5.0f, 0.5f)});
         },
         nullptr,
         [](Base& b) { return b.GetPosition(); },
         {5.0f, 5.0f, 0.0f}},
        {"MoveX and MoveY together",
         [](Base& b) {
             // Two sequences run at the same time, whereas two pieces of one sequence would run in
             // turn. On each frame both write to the same position, so each may touch its own axis
             // only.
             b.Sequence({b.MoveX(4.0f, 0.5f)});
             b.Sequence({b.MoveY(3.0f, 0.5f)});
         },
         nullptr,
         [](Base& b) { return b.GetPosition(); },
         {4.0f, 3.0f, 0.0f}},
        {"MoveX while other code raises y",
         [](Base& b) { b.Sequence({b.MoveX(2.0f, 0.5f)}); },
         [](Base& b) { b.SetPositionY(7.0f); },
         [](Base& b) { return b.GetPosition(); },
         {2.0f, 7.0f, 0.0f}},
        {"MoveZ and MoveLocalX together",
         [](Base& b) {
             b.Sequence({b.MoveZ(-2.0f, 0.5f)});
             b.Sequence({b.MoveLocalX(6.0f, 0.5f)});
         },
         nullptr,
         [](Base& b) { return b.GetLocalPosition(); },
         {6.0f, 0.0f, -2.0f}},
        {"MoveLocalZ then MoveLocalY",
         [](Base& b) {
             b.Sequence({b.MoveLocalZ(3.0f, 0.3f), b.MoveLocalY(-1.0f, 0.3f)});
         },
         nullptr,
         [](Base& b) { return b.GetLocalPosition(); },
         {0.0f, -1.0f, 3.0f}},
        {"ScaleY then ScaleX, ScaleZ alongside",
         [](Base& b) {
             // This chain lasts 0.6 s and the sequence beside it 0.5 s, so the z tween overlaps
             // first the y tween and then the x tween.
             b.Sequence({b.ScaleY(2.0f, 0.3f), b.ScaleX(3.0f, 0.3f)});
             b.Sequence({b.ScaleZ(0.5f, 0.5f)});
         },
         nullptr,
         [](Base& b) { return b.GetScale(); },
         {3.0f, 2.0f, 0.5f}},
        {"MoveAnchoredX and MoveAnchoredY together",
         [](Base& b) {
             b.Sequence({b.MoveAnchoredX(30.0f, 0.5f)});
             b.Sequence({b.MoveAnchoredY(-20.0f, 0.5f)});
         },
         nullptr,
         [](Base& b) { return b.GetAnchoredPosition(); },
         {30.0f, -20.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh probe for each case, so positions and sequences of an earlier case cannot affect
        // the result.
        Probe& p = MakeProbe(c.name);
        p.GetObject().AddComponent<Platform::RectTransform>();
        c.start(p);
        runner.RunSeconds(0.25f);
        // Calling an empty std::function throws, and most cases leave this one empty.
        if (c.meanwhile) c.meanwhile(p);
        // With the first 0.25 s this makes 1.25 s, enough for the longest case, whose two chained
        // moves take 1 s.
        runner.RunSeconds(1.0f);
        const Vector3 v = c.read(p);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
    }
}

TEST_F(BaseTest, ColourOperationsPreferTheImageToTheText) {
    Probe& p = MakeProbe();
    auto& text = p.GetObject().AddComponent<Platform::Text>();
    p.SetFade(0.25f);
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.25f) << "with only a text, the text is the target";

    // From here on the object has both graphics, and the colour calls go to the image.
    auto& image = p.GetObject().AddComponent<Platform::Image>();
    p.SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    p.Sequence({p.Fade(0.5f, 0.1f)});
    runner.RunSeconds(0.3f);
    EXPECT_EQ(image.GetColor(), Color(0.0f, 0.0f, 1.0f, 0.5f));
    // The alpha set while the text was alone is still there, so neither the colour nor the fade
    // reached it.
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.25f);
}

TEST_F(BaseTest, OperationsOnMissingPiecesFailNamingTheObject) {
    Probe& p = MakeProbe("bare");
    // Each call needs a component that this object lacks: a graphic, a rectangle, a collider or a
    // rigid body.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetFade", [&] { p.GetFade(); }},
        {"SetColor", [&] { p.SetColor(Color::Black()); }},
        {"Fade", [&] { p.Fade(0.0f, 1.0f); }},
        {"GetWidth", [&] { p.GetWidth(); }},
        {"SetAnchoredPositionY", [&] { p.SetAnchoredPositionY(1.0f); }},
        {"MoveAnchored", [&] { p.MoveAnchored({}, 1.0f); }},
        {"SetColliderTrigger", [&] { p.SetColliderTrigger(true); }},
        {"SetRigidbodyKinematic", [&] { p.SetRigidbodyKinematic(true); }},
    };
    for (const auto& [name, call] : calls) {
        try {
            call();
            ADD_FAILURE() << name << " did not fail";
        } catch (const std::logic_error& e) {
            // The message has to carry the object's name in quotes, so that a failure can be
            // traced to its object. An exception of another type would not be caught here and
            // would fail the test.
            EXPECT_NE(std::string(e.what()).find("'bare'"), std::string::npos) << name << ": " << e.what();
        }
    }
    // The two getters report a missing component with null, while the setters that need one throw.
    EXPECT_EQ(p.GetCollider(), nullptr);
    EXPECT_EQ(p.GetRigidbody(), nullptr);
}

}  // namespace
