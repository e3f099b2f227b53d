/*
 * Exercises sequences: timelines of tweens, waits, callbacks and nested sequences that the engine
 * plays as one. The tests build a timeline through the chained calls, advance the engine with
 * Step, and compare the animated floats and the events list that Mark callbacks append to.
 * Building has to be finished before the first update, as later additions are refused. Much of the
 * weight lies on order: callbacks fire in timeline order, then complete, then kill, even when one
 * update skips far ahead or a callback kills its own sequence.
 */
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenEngine.h"

#include "tests/platform/tween/TweenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Platform {
namespace {

using TweenTesting::TweenFixture;
using Events = std::vector<std::string>;

class SequenceTest : public TweenFixture {
protected:
    /// x: 0 -> 1 over 1 s, wait 0.5 s, "cb", x: -> 3 over 1 s with y: 0 -> 2 over 0.5 s joined,
    /// a nested sequence ("inner", then 0.25 s), "end". 2.75 s in all.
    Sequence BuildTimeline() {
        // On the outer timeline the first move fills 0 to 1 s, "cb" sits at 1.5, the second x move
        // runs from 1.5 to 2.5 with y beside it until 2.0, "inner" fires at 2.5 and "end" at 2.75.
        Sequence inner = engine.CreateSequence().AppendCallback(Mark("inner")).AppendInterval(0.25f);
        return engine.CreateSequence()
            .Append(Move(x, 1.0f, 1.0f))
            .AppendInterval(0.5f)
            .AppendCallback(Mark("cb"))
            .Append(Move(x, 3.0f, 1.0f))
            .Join(Move(y, 2.0f, 0.5f))
            .Append(inner)
            .AppendCallback(Mark("end"))
            .OnComplete(Mark("complete"))
            .OnKill(Mark("kill"));
    }

    float x = 0.0f;
    float y = 0.0f;
};

TEST_F(SequenceTest, ElementsPlayInTimelineOrderAndChainedTweensStartWhereThePreviousEnded) {
    Sequence s = BuildTimeline();
    // 1 + 0.5 + 1 + 0.25; the joined y tween runs beside the second x move and adds nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.75f);

    struct Moment {
        float x;
        float y;
        Events events;
    };
    // One entry per 0.25 s step.
    const Moment moments[] = {
        {0.25f, 0, {}},
        {0.5f, 0, {}},
        {0.75f, 0, {}},
        {1.0f, 0, {}},
        {1.0f, 0, {}},
        {1.0f, 0, {"cb"}},
        {1.5f, 1.0f, {"cb"}},
        {2.0f, 2.0f, {"cb"}},
        {2.5f, 2.0f, {"cb"}},
        {3.0f, 2.0f, {"cb", "inner"}},
        {3.0f, 2.0f, {"cb", "inner", "end", "complete", "kill"}},
    };
    for (std::size_t i = 0; i < std::size(moments); ++i) {
        SCOPED_TRACE(testing::Message() << "after " << 0.25f * static_cast<float>(i + 1) << " s");
        // The seventh step ends at 1.75 s, a quarter into the second x move, so x is 1 + 2 * 0.25
        // = 1.5, while y is halfway through its shorter tween at 1.0.
        Step(0.25f);
        EXPECT_FLOAT_EQ(x, moments[i].x);
        EXPECT_FLOAT_EQ(y, moments[i].y);
        EXPECT_EQ(events, moments[i].events);
    }
    // Auto-kill has removed the sequence together with its tweens and the nested sequence, so
    // nothing stays active in the engine.
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(engine.ActiveTweenCount(), 0);
    EXPECT_EQ(engine.ActiveSequenceCount(), 0);
}

TEST_F(SequenceTest, OneLongUpdateRunsEverythingInOrder) {
    // The returned handle may be dropped; the engine keeps the sequence alive until it ends.
    BuildTimeline();
    // Changed after building, so the first tween begins at 0.5, yet the end values must come out
    // exactly.
    x = 0.5f;
    Step(100.0f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(events, (Events{"cb", "inner", "end", "complete", "kill"}));
}

TEST_F(SequenceTest, ACallbackOnlySequenceFiresOnTheNextUpdateNeverWhereItWasMade) {
    engine.CreateSequence().AppendCallback(Mark("made outside"));
    // A timeline of zero length still waits for an update, so building one never calls back into
    // the code that builds it.
    EXPECT_TRUE(events.empty());
    engine.CreateSequence().AppendCallback([this] {
        events.emplace_back("outer");
        // Created while the engine is updating, this one must be left for the next Step; running
        // it at once would let a callback that restarts itself loop within a single update.
        engine.CreateSequence().AppendCallback(Mark("made during an update"));
    });
    Step(1.0f / 60.0f);
    EXPECT_EQ(events, (Events{"made outside", "outer"}));
    Step(1.0f / 60.0f);
    EXPECT_EQ(events, (Events{"made outside", "outer", "made during an update"}));
    EXPECT_EQ(engine.ActiveSequenceCount(), 0);
}

TEST_F(SequenceTest, LoopsRestartTheWholeTimelineFromWhereItBegan) {
    int turns = 0;
    Sequence s = engine.CreateSequence()
                     .Append(Move(x, 1.0f, 1.0f))
                     .Append(Move(x, 2.0f, 1.0f))
                     .Join(Move(y, 1.0f, 1.0f))
                     .AppendCallback([&turns] { ++turns; })
                     .SetLoops(2)
                     .OnComplete(Mark("complete"));
    // One turn lasts 2 s because the y move is joined to the second x move. This lands halfway
    // through that second move.
    Step(1.5f);
    EXPECT_FLOAT_EQ(x, 1.5f);
    // The total of 2.5 s is 0.5 s into the second turn, so this one update finishes the first
    // turn, fires its callback and rewinds.
    Step(1.0f);
    EXPECT_EQ(turns, 1);
    EXPECT_FLOAT_EQ(x, 0.5f) << "the second turn starts from the first tween's start";
    EXPECT_EQ(y, 0.0f) << "tweens later in the timeline are back at their start too";
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 1.5f) << "the chained tween keeps the start it read the first time";
    // OnComplete belongs to the whole run, not to each turn.
    EXPECT_TRUE(events.empty());
    Step(0.5f);
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(events, (Events{"complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EndlessAndNestedLoopsCountEveryTurn) {
    int outer = 0;
    Sequence endless = engine.CreateSequence().AppendInterval(1.0f).AppendCallback([&outer] { ++outer; }).SetLoops(-1);
    // Nine steps of 0.5 s make 4.5 s, which contains four whole turns.
    Step(0.5f, 9);
    EXPECT_EQ(outer, 4);
    EXPECT_TRUE(endless.IsActive());

    int inner = 0;
    Sequence twice = engine.CreateSequence().AppendInterval(0.5f).AppendCallback([&inner] { ++inner; }).SetLoops(2);
    Sequence parent = engine.CreateSequence().Append(twice).AppendCallback(Mark("after"));
    // A nested sequence counts with its loops: 2 * 0.5 = 1.
    EXPECT_FLOAT_EQ(parent.Duration(), 1.0f);
    // A single update far beyond the end: both inner turns have to be played before "after" fires.
    // The endless sequence is still running beside them.
    Step(10.0f, 1, UpdateClock::ScaledFrame);
    EXPECT_EQ(inner, 2) << "jumping past a nested loop still plays each turn";
    EXPECT_EQ(events, (Events{"after"}));
    EXPECT_FALSE(parent.IsActive());
    EXPECT_FALSE(twice.IsActive());
}

TEST_F(SequenceTest, KillWithOrWithoutCompleting) {
    struct Case {
        bool complete;
        float x;
        float y;
        Events events;
    };
    // Halfway through the first tween, completing moves x to 1 and y to 5 and fires the remaining
    // callbacks on the way. A plain kill leaves x at 0.5, never starts y and fires only the kill
    // callback.
    const Case cases[] = {
        {true, 1.0f, 5.0f, {"a", "b", "complete", "kill"}},
        {false, 0.5f, 0.0f, {"kill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complete ? "Kill(true)" : "Kill(false)");
        events.clear();
        x = 0.0f;
        y = 0.0f;
        Tween second = Move(y, 5.0f, 1.0f);
        Sequence s = engine.CreateSequence()
                         .Append(Move(x, 1.0f, 1.0f))
                         .AppendCallback(Mark("a"))
                         .Append(second)
                         .AppendCallback(Mark("b"))
                         .OnComplete(Mark("complete"))
                         .OnKill(Mark("kill"));
        Step(0.5f);
        s.Kill(c.complete);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(s.IsActive());
        EXPECT_FALSE(second.IsActive()) << "elements die with their sequence";
        // More time must change nothing once the sequence is dead.
        Step(1.0f);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(SequenceTest, CompleteWithoutAutoKillKeepsTheSequenceUntilKilled) {
    Sequence s = engine.CreateSequence()
                     .Append(Move(x, 1.0f, 1.0f))
                     .AppendCallback(Mark("a"))
                     .SetAutoKill(false)
                     .OnComplete(Mark("complete"))
                     .OnKill(Mark("kill"));
    // Called before any update, so completing has to run the whole timeline by itself.
    s.Complete();
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(s.IsComplete());
    // The sequence is already complete, so asking to complete it again must not repeat "a" or
    // "complete"; only the kill callback is added.
    s.Kill(true);
    EXPECT_EQ(events, (Events{"a", "complete", "kill"}));
}

TEST_F(SequenceTest, KillCallbacksMayKillAndStartOthersDuringAnUpdate) {
    // As a component's registry does: each sequence removes itself from the list when killed.
    std::vector<Sequence> registry;
    // Handles are compared by equality, so a copy finds its entry in the list. The list is changed
    // from inside kill callbacks while the engine is updating.
    auto forget = [&registry](Sequence s) {
        registry.erase(std::remove(registry.begin(), registry.end(), s), registry.end());
    };
    float z = 0.0f;
    Sequence victim = engine.CreateSequence().Append(Move(z, 1.0f, 10.0f));
    // Set in a separate statement because the callback captures a copy of the handle, which must
    // exist first. The forget lambda is captured by reference and stays valid for the test.
    victim.OnKill([this, victim, &forget] {
        events.emplace_back("victim killed");
        forget(victim);
    });
    Sequence first = engine.CreateSequence().AppendInterval(0.5f);
    // Runs when the 0.5 s wait ends and auto-kill removes this sequence.
    first.OnKill([this, first, victim, &forget] {
        events.emplace_back("first killed");
        forget(first);
        // Kills another sequence from within a kill callback; the victim's own callback runs
        // before this call returns.
        victim.Kill();
        engine.CreateSequence().AppendCallback(Mark("started by a kill callback"));
    });
    registry = {victim, first};

    Step(0.5f);
    EXPECT_EQ(events, (Events{"first killed", "victim killed"}));
    EXPECT_TRUE(registry.empty());
    EXPECT_FALSE(victim.IsActive());
    // The exact value does not matter here, only that the killed tween stops writing it.
    const float frozen = z;
    Step(0.5f);
    EXPECT_EQ(z, frozen);
    EXPECT_EQ(events, (Events{"first killed", "victim killed", "started by a kill callback"}));
    EXPECT_EQ(engine.ActiveSequenceCount(), 0);
    EXPECT_EQ(engine.ActiveTweenCount(), 0);
}

TEST_F(SequenceTest, ASequenceKilledByItsOwnCallbackStopsThere) {
    // Declared before it is assigned so that the callback can capture it by reference; by the time
    // the callback runs it holds the real handle.
    Sequence s;
    s = engine.CreateSequence()
            .AppendCallback(Mark("a"))
            .AppendCallback([&s] { s.Kill(); })
            .Append(Move(x, 1.0f, 1.0f))
            .AppendCallback(Mark("never"))
            .OnComplete(Mark("never complete"))
            .OnKill(Mark("kill"));
    // Long enough to reach the end of the timeline, so only the kill can be what keeps "never" and
    // the move from happening.
    Step(5.0f);
    EXPECT_EQ(events, (Events{"a", "kill"}));
    EXPECT_EQ(x, 0.0f);
}

TEST_F(SequenceTest, CompletingItselfFromItsOwnCallbackRunsTheRestOnceInOrder) {
    Sequence s;
    s = engine.CreateSequence()
            .AppendCallback([this, &s] {
                events.emplace_back("a");
                // Completes the sequence while the engine is still inside one of its callbacks.
                // The rest of the timeline has to run once, and neither the second request through
                // KillAll nor the update that resumes afterwards may run it again.
                s.Kill(true);
                engine.KillAll(true);
            })
            .Append(Move(x, 1.0f, 1.0f))
            .AppendCallback(Mark("b"))
            .OnComplete(Mark("complete"))
            .OnKill(Mark("kill"));
    Step(0.1f);
    EXPECT_EQ(events, (Events{"a", "b", "complete", "kill"}));
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(s.IsActive());
    Step(1.0f);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SequenceTest, ElementsAreDrivenOnlyByTheirSequence) {
    Tween t = Move(x, 1.0f, 1.0f);
    // The sequence does not start by itself, and its tween follows it: t reports that it is not
    // playing although it was never paused directly.
    Sequence s = engine.CreateSequence().AppendInterval(1.0f).Append(t).SetAutoPlay(false);
    EXPECT_FALSE(t.IsPlaying());
    Step(0.5f);
    EXPECT_EQ(x, 0.0f) << "a paused sequence holds its tween";
    s.Play();
    EXPECT_TRUE(t.IsPlaying());
    // The 0.5 s spent paused does not count. The sequence is now at 1.5 s and t begins at 1 s, so
    // t is half done.
    Step(1.5f);
    EXPECT_FLOAT_EQ(x, 0.5f) << "the tween starts at its place in the timeline, not on its own";
}

TEST_F(SequenceTest, BuildingMistakesAreRefusedWithAClearError) {
    struct Case {
        const char* what;
        // Receives the fresh, empty sequence and makes exactly one faulty call on it.
        std::function<void(Sequence)> act;
        const char* mentions;
    };
    const Case cases[] = {
        {"a tween that already ran on its own",
         [&](Sequence s) {
             Tween t = Move(x, 1, 1);
             Step(0.1f);
             s.Append(t);
         },
         "already been updated"},
        {"a tween already in another sequence",
         [&](Sequence s) {
             Tween t = Move(x, 1, 1);
             engine.CreateSequence().Append(t);
             s.Join(t);
         },
         "already part of a sequence"},
        {"an endless tween", [&](Sequence s) { s.Append(Move(x, 1, 1).SetLoops(-1)); }, "loops forever"},
        {"a killed tween",
         [&](Sequence s) {
             Tween t = Move(x, 1, 1);
             t.Kill();
             s.Append(t);
         },
         "not active"},
        {"itself", [&](Sequence s) { s.Append(s); }, "cannot contain itself"},
        {"a negative wait", [&](Sequence s) { s.AppendInterval(-1); }, "Sequence::AppendInterval"},
        {"a nested sequence that already ran",
         [&](Sequence s) {
             Sequence n = engine.CreateSequence().AppendInterval(1);
             Step(0.1f);
             s.Append(n);
         },
         "already been updated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held back because some cases call Step. A playing sequence would be started by that, and
        // the call would be refused for a different reason than the one under test.
        Sequence s = engine.CreateSequence().SetAutoPlay(false);
        errors.clear();
        c.act(s);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
        EXPECT_EQ(s.Duration(), 0.0f) << "nothing was added";
        // Removes the loose tweens and sequences a case created, so the next one starts with an
        // idle engine.
        engine.KillAll();
    }

    errors.clear();
    Sequence running = engine.CreateSequence().AppendInterval(1);
    // Starts the sequence, which closes it for building; the late callback must be refused and the
    // timeline must keep its length.
    Step(0.1f);
    running.AppendCallback(Mark("late"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("already started playing"), std::string::npos) << errors[0];
    EXPECT_EQ(running.Duration(), 1.0f);
}

}  // namespace
}  // namespace Platform
