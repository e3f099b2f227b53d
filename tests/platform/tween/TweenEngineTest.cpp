/*
 * Exercises the engine and its tween handles: value types, clocks, pausing, loops, killing, ids,
 * targets, capacity and the errors logged for bad input. Most tests start tweens on local
 * variables through Move or engine.To, advance one clock with Step and compare the variables.
 * Getters and setters hold references to those locals, so the locals have to outlive the last
 * update that touches them. Two tests build an engine with a single slot to force reuse, which
 * shows that old handles cannot reach a new tween and that a new tween inherits no settings.
 */
#include "platform/engine/Mathf.h"
#include "platform/tween/TweenEngine.h"

#include "tests/platform/tween/TweenTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace Platform {
namespace {

using TweenTesting::TweenFixture;
using TweenEngineTest = TweenFixture;

// For points along the way, where rounding is expected; end values are compared exactly instead.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(TweenEngineTest, EachValueTypeFollowsItsEaseAndLandsExactlyOnTheEnd) {
    float f = 0.1f;
    Vector2 v2{1, 2};
    Vector3 v3{0, 0, 4};
    Color c{0, 0, 0, 1};
    Quaternion q = Quaternion::Identity();
    // The default is taken when a tween is created, so f keeps OutQuad although Linear is restored
    // right after.
    engine.SetDefaultEase(Ease::OutQuad);
    Move(f, 0.7f, 1.0f);
    engine.SetDefaultEase(Ease::Linear);
    engine.To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{3, -2}, 1.0f).SetEase(Ease::InQuad);
    engine.To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{2, 4, 0}, 1.0f).SetEase(Ease::InCubic);
    engine.To([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0, 0}, 1.0f);
    engine.To([&] { return q; }, [&](Quaternion v) { q = v; }, Quaternion::Euler(0, 0, 90), 1.0f);

    // Halfway, OutQuad gives 0.75, InQuad 0.25 and InCubic 0.125. So v2 is (1 + 2 * 0.25, 2 - 4 *
    // 0.25) = (1.5, 1), and v3.z is 4 - 4 * 0.125 = 3.5.
    Step(0.25f, 2);
    EXPECT_NEAR(f, 0.1f + 0.6f * 0.75f, 1e-6f);
    EXPECT_NEAR(v2.x, 1.5f, 1e-6f);
    EXPECT_NEAR(v2.y, 1.0f, 1e-6f);
    ExpectNear(v3, {0.25f, 0.5f, 3.5f});
    EXPECT_NEAR(c.g, 0.25f, 1e-6f);
    EXPECT_NEAR(c.a, 0.5f, 1e-6f);
    const Quaternion half = Quaternion::Euler(0, 0, 45);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(q, half)), 1.0f, 1e-5f);

    Step(0.25f, 2);
    // Exact equality: the last update must leave the requested end itself, without a rounding
    // error from interpolation.
    EXPECT_EQ(f, 0.7f);
    EXPECT_EQ(v2, (Vector2{3, -2}));
    EXPECT_EQ(v3, (Vector3{2, 4, 0}));
    EXPECT_EQ(c, (Color{1, 0.5f, 0, 0}));
    EXPECT_EQ(q, Quaternion::Euler(0, 0, 90));
    EXPECT_EQ(engine.ActiveTweenCount(), 0);
}

TEST_F(TweenEngineTest, AnglesTurnTheShortestWay) {
    float angle = 350.0f;
    // From 350 to 10 the short way is 20 degrees through 0, about 2 per step. The long way would
    // pass through 180 and break the limit of 10 in the loop.
    engine.ToAngle([&] { return angle; }, [&](float a) { angle = a; }, 10.0f, 1.0f);
    Vector3 euler{0, 10, 350};
    engine.ToEuler([&] { return euler; }, [&](Vector3 e) { euler = e; }, Vector3{0, 350, 10}, 1.0f);

    for (int i = 0; i < 9; ++i) {
        Step(0.1f);
        EXPECT_LE(std::fabs(Mathf::WrapAngle(angle)), 10.0f) << "at step " << i;
        EXPECT_LE(std::fabs(Mathf::WrapAngle(euler.y)), 10.0f) << "at step " << i;
        EXPECT_LE(std::fabs(Mathf::WrapAngle(euler.z)), 10.0f) << "at step " << i;
    }
    Step(0.1f);
    // The end is the number that was asked for, not an equivalent such as 370.
    EXPECT_EQ(angle, 10.0f);
    EXPECT_EQ(euler, (Vector3{0, 350, 10}));
}

TEST_F(TweenEngineTest, StartValueIsReadWhenTheTweenStartsMovingNotWhenCreated) {
    float value = 0.0f;
    // The start value must not be read until the delay is over, so the two writes below, 4 and
    // then 6, may both change it.
    Move(value, 10.0f, 1.0f).SetDelay(0.5f);
    value = 4.0f;
    Step(0.25f);
    EXPECT_EQ(value, 4.0f) << "a delayed tween leaves the value alone";
    value = 6.0f;
    // The delay ends exactly here, and the move has not yet advanced.
    Step(0.25f);
    EXPECT_EQ(value, 6.0f);
    // Halfway from 6, the value found when the delay ended, to 10 is 8. A start read at creation
    // would give 5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(TweenEngineTest, TheThreeClocksAdvanceIndependently) {
    float scaled = 0, unscaled = 0, physics = 0;
    Move(scaled, 1, 1);
    Move(unscaled, 1, 1).SetUpdate(UpdateClock::UnscaledFrame);
    // Only tweens created from here on use the new default; the first one stays on the scaled
    // frame clock.
    engine.SetDefaultUpdate(UpdateClock::PhysicsStep);
    Move(physics, 1, 1);

    // Each clock gets a different step, so a tween driven by the wrong one shows a wrong number.
    Step(0.5f, 1, UpdateClock::PhysicsStep);
    Step(0.25f, 1, UpdateClock::UnscaledFrame);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
    EXPECT_FLOAT_EQ(physics, 0.5f);
    Step(0.125f, 1, UpdateClock::ScaledFrame);
    EXPECT_FLOAT_EQ(scaled, 0.125f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
    EXPECT_FLOAT_EQ(physics, 0.5f);
}

TEST_F(TweenEngineTest, AClockKeepsAdvancingWhatLivesOnItThroughKillsAndClockChanges) {
    float a = 0, b = 0, c = 0, d = 0;
    Tween ta = Move(a, 1, 1).SetUpdate(UpdateClock::PhysicsStep);
    // The second SetUpdate has to take the tween off the physics clock again, not merely add it to
    // the frame clock.
    Tween tb = Move(b, 1, 1).SetUpdate(UpdateClock::PhysicsStep).SetUpdate(UpdateClock::ScaledFrame);
    Sequence sc = engine.CreateSequence().Append(Move(c, 1, 1)).SetUpdate(UpdateClock::PhysicsStep);
    // Takes one entry off the physics clock while a sequence remains on it; the clock must not be
    // treated as empty.
    ta.Kill();
    Step(0.25f, 1, UpdateClock::PhysicsStep);
    EXPECT_EQ(b, 0.0f) << "moved back to the frame clock";
    EXPECT_FLOAT_EQ(c, 0.25f) << "a sequence still lives on the physics clock after a tween there was killed";

    // With a killed and b on the frame clock, this leaves nothing on the physics clock. The new
    // tween has to bring it back to life.
    sc.Kill();
    Move(d, 1, 1).SetUpdate(UpdateClock::PhysicsStep);
    Step(0.25f, 1, UpdateClock::PhysicsStep);
    EXPECT_FLOAT_EQ(d, 0.25f) << "a tween made after the clock emptied is advanced";
    EXPECT_EQ(a, 0.0f);
    tb.SetUpdate(UpdateClock::PhysicsStep);
    Step(0.5f, 1, UpdateClock::PhysicsStep);
    // No earlier step reached b, so the whole 0.5 comes from the update after the move.
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenEngineTest, PauseHoldsOneAndPlayAllResumesEverythingPausedByCode) {
    float a = 0, b = 0, c = 0;
    Tween ta = Move(a, 1, 1);
    Move(b, 1, 1);
    Sequence s = engine.CreateSequence().Append(Move(c, 1, 1));
    // Animates the same variable as the sequence, so it must never move in this test; a wrong
    // start would show up in c.
    Tween waiting = Move(c, 5, 1).SetAutoPlay(false);

    ta.Pause();
    s.Pause();
    Step(0.25f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_EQ(c, 0.0f);
    EXPECT_FALSE(ta.IsPlaying());
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(waiting.IsPlaying());

    // Stops b, the only tween still moving.
    engine.PauseAll();
    Step(0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f);

    // Resumes what was paused singly or by PauseAll, and also starts the tween that was created
    // without auto-play.
    engine.PlayAll();
    EXPECT_TRUE(ta.IsPlaying());
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_TRUE(waiting.IsPlaying());
    // Killed before time advances, since it would otherwise write c alongside the sequence.
    waiting.Kill();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_FLOAT_EQ(c, 0.25f);
}

TEST_F(TweenEngineTest, LoopsRestartFromTheStartValueAndCompleteOnce) {
    float value = 0.0f;
    Move(value, 1.0f, 1.0f).SetLoops(3).OnComplete(Mark("complete"));
    // At a turn's end the value is already back at the start, 0.0 instead of 1.0; only the last
    // turn comes to rest on the end value.
    const float expected[] = {0.5f, 0.0f, 0.5f, 0.0f, 0.5f};
    for (float e : expected) {
        Step(0.5f);
        EXPECT_FLOAT_EQ(value, e);
    }
    EXPECT_TRUE(events.empty());
    Step(0.5f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"complete"}));

    float endless = 0.0f;
    Tween forever = Move(endless, 1.0f, 1.0f).SetLoops(-1);
    // Ten whole turns and a quarter of the eleventh pass in a single update.
    Step(10.25f);
    EXPECT_FLOAT_EQ(endless, 0.25f);
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenEngineTest, KillWithOrWithoutCompleting) {
    struct Case {
        bool complete;
        float value;
        std::vector<std::string> events;
    };
    // Killed a quarter of the way: completing jumps to 1 and calls complete before kill, while a
    // plain kill leaves 0.25.
    const Case cases[] = {
        {true, 1.0f, {"complete", "kill"}},
        {false, 0.25f, {"kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete ? "Kill(true)" : "Kill(false)");
        events.clear();
        float value = 0.0f;
        Tween t = Move(value, 1.0f, 1.0f).OnComplete(Mark("complete")).OnKill(Mark("kill"));
        Step(0.25f);
        t.Kill(c.complete);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(t.IsActive());
        Step(1.0f);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(TweenEngineTest, WithoutAutoKillACompletedTweenStaysUntilKilled) {
    float value = 0.0f;
    Tween t = Move(value, 2.0f, 0.5f).SetAutoKill(false).OnComplete(Mark("complete")).OnKill(Mark("kill"));
    Step(1.0f);
    EXPECT_EQ(value, 2.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    // Stands for other code taking the value over after the tween is done.
    value = 5.0f;
    Step(1.0f);
    EXPECT_EQ(value, 5.0f) << "a completed tween no longer writes";
    // Completion was already reported, so the request to complete adds no second "complete".
    t.Kill(true);
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(TweenEngineTest, StaleHandlesAreHarmlessAfterTheirSlotIsReused) {
    TweenEngine small;
    // One slot of each kind means the next tween or sequence must take the place of the killed
    // one.
    small.SetCapacity(1, 1);
    float a = 0.0f, b = 0.0f;
    Tween stale = small.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).SetId("old");
    stale.Kill();
    Tween fresh = small.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetId("new");
    Sequence staleSequence = small.CreateSequence();
    staleSequence.Kill();
    Sequence freshSequence = small.CreateSequence().AppendInterval(1.0f);
    // Still one slot, which proves that the fresh tween really sits where the stale one was.
    EXPECT_EQ(small.TweenCapacity(), 1);
    EXPECT_EQ(small.SequenceCapacity(), 1);

    // The calls below go through handles whose tween or sequence is gone. They must do nothing,
    // and the chained ones must still return a handle to chain on.
    stale.SetEase(Ease::InQuad).SetDelay(3).SetLoops(4).SetId("hijack").SetAutoKill(false).OnKill([&] { a = -1; });
    stale.Pause();
    stale.Complete();
    stale.Kill(true);
    staleSequence.AppendInterval(5).SetLoops(3).Pause();
    staleSequence.Kill(true);
    EXPECT_FALSE(stale.IsActive());
    EXPECT_FALSE(stale.IsPlaying());
    EXPECT_EQ(stale.GetId(), "");
    EXPECT_EQ(stale.Duration(), 0.0f);
    EXPECT_FALSE(staleSequence.IsActive());

    // Handles that never belonged to an engine get the same treatment as stale ones.
    Tween empty;
    Sequence emptySequence;
    empty.Kill(true);
    emptySequence.Append(empty).Kill(true);
    EXPECT_FALSE(empty.IsActive());

    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(fresh.GetId(), "new");
    EXPECT_TRUE(freshSequence.IsActive());
    EXPECT_EQ(freshSequence.Duration(), 1.0f);
    // Linear gives 0.5; had the stale InQuad reached this tween it would be 0.25, and with the
    // stale delay 0.
    small.Update(UpdateClock::ScaledFrame, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f) << "the fresh tween kept linear ease, no delay, and plays";
    small.Update(UpdateClock::ScaledFrame, 0.5f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(fresh.IsActive()) << "auto-kill still on";
    EXPECT_EQ(a, 0.0f);
}

TEST_F(TweenEngineTest, AReusedSlotKeepsNothingOfItsPreviousUse) {
    TweenEngine small;
    small.SetCapacity(1, 1);
    float a = 0.0f, b = 0.0f;
    int oldTarget = 0;
    int oldCallbacks = 0;
    // Gives the first tween values unlike the defaults, so any one that survives the reuse changes
    // a result below.
    Tween old = small.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 2.0f)
                    .SetEase(Ease::InQuad)
                    .SetDelay(0.5f)
                    .SetLoops(3)
                    .SetId("old")
                    .SetTarget(&oldTarget)
                    .SetAutoKill(false)
                    .SetUpdate(UpdateClock::UnscaledFrame)
                    .OnComplete([&] { ++oldCallbacks; })
                    .OnKill([&] { ++oldCallbacks; });
    // After the 0.5 s delay this leaves 0.5 s of movement, so the slot also carries progress and a
    // start value when it is freed.
    small.Update(UpdateClock::UnscaledFrame, 1.0f);
    old.Pause();
    Sequence oldSequence = small.CreateSequence().AppendInterval(1.0f).SetLoops(2).SetId("old").SetAutoKill(false);
    oldSequence.Complete();
    ASSERT_TRUE(oldSequence.IsComplete());
    old.Kill();
    oldSequence.Kill();
    // Killing the old tween has run its kill callback; counting from zero shows whether the fresh
    // tween calls it again.
    oldCallbacks = 0;

    Tween fresh = small.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f);
    Sequence freshSequence = small.CreateSequence();
    ASSERT_EQ(small.TweenCapacity(), 1);
    ASSERT_EQ(small.SequenceCapacity(), 1);
    EXPECT_EQ(fresh.GetId(), "");
    EXPECT_EQ(fresh.GetTarget(), nullptr);
    // The old target must no longer lead to the slot, or this call would kill the fresh tween.
    EXPECT_EQ(small.KillTweensOf(&oldTarget), 0);
    EXPECT_EQ(freshSequence.GetId(), "");
    EXPECT_EQ(freshSequence.Duration(), 0.0f) << "no elements carried over";
    EXPECT_FALSE(freshSequence.IsComplete());
    EXPECT_TRUE(freshSequence.IsPlaying());

    // The old tween's clock, which must not move the fresh one.
    small.Update(UpdateClock::UnscaledFrame, 0.25f);
    EXPECT_EQ(b, 0.0f) << "back on the default clock";
    small.Update(UpdateClock::ScaledFrame, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f) << "plays at once, linear, without a delay";
    small.Update(UpdateClock::ScaledFrame, 0.75f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(fresh.IsActive()) << "one loop, and auto-kill on again";
    EXPECT_FALSE(freshSequence.IsActive()) << "an empty sequence completes and is killed";
    EXPECT_EQ(oldCallbacks, 0);
}

TEST_F(TweenEngineTest, IdsSelectTweensAndSequencesExactly) {
    float a = 0, b = 0, c = 0;
    Tween ta = Move(a, 1, 1).SetId("fade");
    Sequence sb = engine.CreateSequence().SetId("fade").Append(Move(b, 1, 1));
    // Long enough to show that an id is neither cut short nor limited to a few characters.
    Tween tc = Move(c, 1, 1).SetId("a considerably longer identifier");
    EXPECT_EQ(ta.GetId(), "fade");
    EXPECT_EQ(sb.GetId(), "fade");
    EXPECT_EQ(tc.GetId(), "a considerably longer identifier");

    // Ids are case-sensitive, and an id without a match gives a count of 0.
    EXPECT_EQ(engine.PauseById("Fade"), 0);
    // Counts the tween and the sequence; the tween inside the sequence has no id and is not
    // counted by itself.
    EXPECT_EQ(engine.PauseById("fade"), 2);
    Step(0.5f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_EQ(engine.PlayById("fade"), 2);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f);

    EXPECT_EQ(engine.KillById("fade"), 2);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(sb.IsActive());
    EXPECT_TRUE(tc.IsActive());
    // The true completes what it kills, so c jumps from 0.75 to its end.
    EXPECT_EQ(engine.KillById("a considerably longer identifier", true), 1);
    EXPECT_EQ(c, 1.0f);
}

TEST_F(TweenEngineTest, KillTweensOfStopsEverythingATargetAnimatesEvenInsideSequences) {
    int target = 0, other = 0;
    float a = 0, nested = 0, b = 0;
    Tween alone = Move(a, 1, 1).SetTarget(&target);
    Tween inside = Move(nested, 1, 1).SetTarget(&target);
    Sequence s = engine.CreateSequence().Append(inside).AppendCallback(Mark("after"));
    Tween unrelated = Move(b, 1, 1).SetTarget(&other);
    Step(0.5f);

    // Two tweens belong to the target, one of them inside a sequence. The sequence has no target
    // and stays alive.
    EXPECT_EQ(engine.KillTweensOf(&target), 2);
    EXPECT_FALSE(alone.IsActive());
    EXPECT_FALSE(inside.IsActive());
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(unrelated.IsActive());
    // Reaches 1 s, where "after" sits: the killed tween keeps its length in the timeline although
    // it no longer writes.
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(nested, 0.5f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"after"})) << "the sequence skips the killed tween and carries on";
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenEngineTest, CapacityIsPreallocatedAndGrowsPastIt) {
    TweenEngine small;
    small.SetCapacity(2, 1);
    EXPECT_EQ(small.TweenCapacity(), 2);
    EXPECT_EQ(small.SequenceCapacity(), 1);
    float values[3] = {};
    // Each pair of lambdas refers to its own array element, so the shared loop variable name
    // causes no mix-up. The third tween exceeds the two reserved slots.
    for (float& v : values) small.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f);
    small.CreateSequence();
    small.CreateSequence();
    EXPECT_EQ(small.TweenCapacity(), 3);
    EXPECT_EQ(small.SequenceCapacity(), 2);
    EXPECT_EQ(small.ActiveTweenCount(), 3);
    EXPECT_EQ(small.ActiveSequenceCount(), 2);
    // Also runs the tween in the added slot, and the two empty sequences complete and are killed.
    small.Update(UpdateClock::ScaledFrame, 1.0f);
    for (float v : values) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(small.ActiveTweenCount(), 0);
    EXPECT_EQ(small.ActiveSequenceCount(), 0);
    small.SetCapacity(1, 1);
    EXPECT_EQ(small.TweenCapacity(), 3) << "never shrinks";
}

TEST_F(TweenEngineTest, BadInputLogsOneClearError) {
    float value = 0.0f;
    struct Case {
        const char* what;
        // Makes one bad call; the loop below expects exactly one logged error from it, so anything
        // else in the case has to be valid.
        std::function<void()> act;
        const char* mentions;
    };
    const Case cases[] = {
        {"negative duration", [&] { Move(value, 1, -1); }, "TweenEngine::To(float): the duration"},
        {"empty setter", [&] { engine.To([] { return 0.0f; }, nullptr, 1.0f, 1.0f); }, "getter and the setter"},
        {"negative step", [&] { engine.Update(UpdateClock::ScaledFrame, -0.1f); }, "TweenEngine::Update"},
        {"nan step", [&] { engine.Update(UpdateClock::ScaledFrame, std::nanf("")); }, "TweenEngine::Update"},
        {"zero loops", [&] { Move(value, 1, 1).SetLoops(0); }, "Tween::SetLoops"},
        {"negative delay", [&] { Move(value, 1, 1).SetDelay(-2); }, "Tween::SetDelay"},
        {"negative capacity", [&] { engine.SetCapacity(-1, 3); }, "TweenEngine::SetCapacity"},
        {"null target", [&] { engine.KillTweensOf(nullptr); }, "TweenEngine::KillTweensOf"},
        {"late delay",
         [&] {
             Tween t = Move(value, 1, 1);
             Step(0.1f);
             t.SetDelay(1);
         },
         "already been updated"},
        {"pausing a nested tween",
         [&] {
             Tween t = Move(value, 1, 1);
             engine.CreateSequence().Append(t);
             t.Pause();
         },
         "pause the sequence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        c.act();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
    }
    // The cases leave tweens behind that animate value, and they would write over the result
    // checked below.
    engine.KillAll();
    errors.clear();

    Tween instant = Move(value, 3.0f, -1.0f);
    EXPECT_TRUE(instant.IsActive()) << "a bad duration becomes 0, the tween still runs";
    // With a duration of 0 the first update, however short, takes the tween to its end.
    Step(0.01f);
    EXPECT_EQ(value, 3.0f);
}

}  // namespace
}  // namespace Platform
