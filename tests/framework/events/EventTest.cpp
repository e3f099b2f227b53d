/*
 * Exercises the event bus by subscribing small listener objects, raising events and comparing what
 * ran, in which order, with an expected journal. The named events are shared by the whole process,
 * so the fixture empties them around each test, and it also collects logged errors because
 * refusals and duplicates show up only there. The middle tests change the subscriber list while a
 * raise is walking it: removals, additions, nested raises and a throw. The last ones cover
 * payloads, callback equality and refused input.
 */
#include "framework/events/Events.h"

#include "platform/engine/Log.h"

#include "support/ErrorPlace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Quarnix::Callback;
using Quarnix::Event;
using Quarnix::Events;

using Journal = std::vector<std::string>;

/// A component-like listener that writes its name into a shared journal when it runs.
struct Listener {
    std::string id;
    // Points at the fixture's journal, which outlives the listeners declared inside a test body.
    Journal* journal;

    void OnRaised() { journal->push_back(id); }
    // Builds a new callback on every call, so a removal through a.Handler() works only because
    // callbacks compare by method and target, not by instance.
    Callback<> Handler() { return Callback<>::Bind<&Listener::OnRaised>(this); }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first means no handler left by earlier code in the process can run here or be
        // counted as a duplicate.
        Events::ClearAllForTests();
        Platform::Log::SetSink([this](Platform::LogLevel level, std::string_view line) {
            // Only error lines are kept, so a test that expects errors to be empty says nothing
            // about warnings.
            if (level == Platform::LogLevel::Error) errors.push_back(TestSupport::WithoutPlace(line));
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is replaced before the fixture is destroyed; a
        // later log line would otherwise write into a dead vector.
        Platform::Log::SetSink({});
        Events::ClearAllForTests();
    }

    Journal journal;
    std::vector<std::string> errors;
};

TEST_F(EventTest, ListenersRunFromTheLatestSubscribedToTheEarliest) {
    // Raising an event with no subscribers is allowed and does nothing.
    Events::GameStarted.Call();
    EXPECT_TRUE(journal.empty());

    Listener a{"A", &journal}, b{"B", &journal}, c{"C", &journal};
    // The sum is assigned back to the event it came from. This long form and += must both keep the
    // existing subscribers.
    Events::GameStarted = Events::GameStarted + a.Handler();
    Events::GameStarted = Events::GameStarted + b.Handler();
    Events::GameStarted = Events::GameStarted + c.Handler();
    Events::GameStarted.Call();

    EXPECT_EQ(journal, (Journal{"C", "B", "A"}));
    EXPECT_TRUE(errors.empty());
}

// The second subscription is logged but still added, so the list holds A twice. One removal takes
// out a single entry, leaving one run, and logs nothing more.
TEST_F(EventTest, ADuplicateIsReportedOnceAndRunsTwiceUntilOneRemoval) {
    Listener a{"A", &journal};
    Events::GameStarted = Events::GameStarted + a.Handler();
    Events::GameStarted = Events::GameStarted + a.Handler();
    EXPECT_EQ(errors, (std::vector<std::string>{"Event duplicate subscription detected: GameStarted"}));

    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"A", "A"}));

    Events::GameStarted = Events::GameStarted - a.Handler();
    journal.clear();
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"A"}));
    EXPECT_EQ(errors.size(), 1u);
}

// The target object is part of a callback's identity: no duplicate is logged for the second
// listener, and removing the first leaves the second in place.
TEST_F(EventTest, TheSameMethodOnTwoObjectsIsTwoSubscribers) {
    Listener first{"first", &journal}, second{"second", &journal};
    Events::Reset += first.Handler();
    Events::Reset += second.Handler();
    EXPECT_TRUE(errors.empty());

    Events::Reset -= first.Handler();
    Events::Reset.Call();
    EXPECT_EQ(journal, (Journal{"second"}));
}

TEST_F(EventTest, RemovingWhatIsNotSubscribedChangesNothingAndSaysNothing) {
    Listener a{"A", &journal}, stranger{"stranger", &journal};
    Events::Reset += a.Handler();
    Events::Reset -= stranger.Handler();
    // The handler is subscribed to Reset, not PreReset, so this must not touch the Reset
    // subscription: each event has its own list.
    Events::PreReset -= a.Handler();
    Events::Reset.Call();
    EXPECT_EQ(journal, (Journal{"A"}));
    EXPECT_TRUE(errors.empty());
}

/// Removes `victim` (possibly itself) from GameStarted when it runs.
struct Remover {
    Journal* journal;
    Callback<> victim;

    void OnRaised() {
        journal->push_back("remover");
        // Runs after the journal entry, so the remover is recorded even when it removes itself. An
        // empty victim turns this into a silent no-op.
        Events::GameStarted -= victim;
    }
    Callback<> Handler() { return Callback<>::Bind<&Remover::OnRaised>(this); }
};

TEST_F(EventTest, AListenerRemovingItselfLetsEveryOtherRunOnceAndIsGoneNextTime) {
    Listener a{"A", &journal}, c{"C", &journal};
    Remover self{&journal, {}};
    // Set after construction because the handler needs the object's address; the object must stay
    // where it is while subscribed.
    self.victim = self.Handler();
    Events::GameStarted += a.Handler();
    Events::GameStarted += self.Handler();
    Events::GameStarted += c.Handler();

    // The walk goes C, remover, A. Removing the middle entry while it runs must neither skip A nor
    // run C a second time.
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"C", "remover", "A"}));

    journal.clear();
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"C", "A"}));
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), 2);
}

TEST_F(EventTest, AListenerRemovingOneThatAlreadyRanLeavesTheRestOfTheWalkAlone) {
    Listener a{"A", &journal}, c{"C", &journal};
    // C is subscribed last and so runs first; by the time the remover drops it, its entry is
    // already behind the walk. A still has to run exactly once.
    Remover remover{&journal, c.Handler()};
    Events::GameStarted += a.Handler();
    Events::GameStarted += remover.Handler();
    Events::GameStarted += c.Handler();

    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"C", "remover", "A"}));

    journal.clear();
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"remover", "A"}));
}

TEST_F(EventTest, AListenerRemovedBeforeTheWalkReachesItDoesNotRun) {
    Listener a{"A", &journal}, b{"B", &journal};
    Remover remover{&journal, a.Handler()};
    Events::GameStarted += a.Handler();
    Events::GameStarted += b.Handler();
    Events::GameStarted += remover.Handler();

    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"remover", "B"}));
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), 2);

    // The removed entry is gone for good: subscribing A again puts it at the end, and once.
    journal.clear();
    // Without this the remover would keep dropping A, and the re-subscription below could not be
    // told from a failed one.
    remover.victim = {};
    Events::GameStarted += a.Handler();
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"A", "remover", "B"}));
    EXPECT_TRUE(errors.empty());
}

/// Subscribes `newcomer` to GameStarted the first time it runs.
struct Recruiter {
    Journal* journal;
    Callback<> newcomer;
    bool recruited = false;

    void OnRaised() {
        journal->push_back("recruiter");
        // The flag limits this to one subscription; a second would be logged as a duplicate and
        // make the newcomer run twice.
        if (!recruited) Events::GameStarted = Events::GameStarted + newcomer;
        recruited = true;
    }
};

TEST_F(EventTest, AHandlerSubscribedDuringARaiseFirstRunsInTheNext) {
    Listener a{"A", &journal}, late{"late", &journal};
    Recruiter recruiter{&journal, late.Handler()};
    Events::GameStarted += a.Handler();
    Events::GameStarted += Callback<>::Bind<&Recruiter::OnRaised>(&recruiter);

    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"recruiter", "A"}));

    journal.clear();
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"late", "recruiter", "A"}));
}

/// Raises GameStarted again from inside its own raise, and there removes `victim`.
struct Reentrant {
    Journal* journal;
    Callback<> victim;
    int depth = 0;

    void OnRaised() {
        journal->push_back("reentrant@" + std::to_string(depth));
        // Depth is 0 in the outer run and 1 in the nested one, so the recursion ends after one
        // nested raise, and the removal happens there.
        if (depth > 0) {
            Events::GameStarted -= victim;
            return;
        }
        ++depth;
        Events::GameStarted.Call();
        --depth;
    }
};

TEST_F(EventTest, ARemovalInsideANestedRaiseHoldsForTheOuterRaiseToo) {
    Listener a{"A", &journal}, b{"B", &journal};
    Reentrant reentrant{&journal, a.Handler()};
    Events::GameStarted += a.Handler();
    Events::GameStarted += Callback<>::Bind<&Reentrant::OnRaised>(&reentrant);
    Events::GameStarted += b.Handler();

    Events::GameStarted.Call();
    // Outer: B, reentrant → inner: B, reentrant (removes A) → outer goes on without A.
    EXPECT_EQ(journal, (Journal{"B", "reentrant@0", "B", "reentrant@1"}));
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), 2);
}

struct Thrower {
    void OnRaised() { throw std::runtime_error("listener failed"); }
};

// The walk is remover, thrower, A. The exception reaches the caller of Call, and A stays out of
// the journal; the later raise shows that the event is not left stuck in a walking state.
TEST_F(EventTest, AThrowingListenerStopsTheRaiseButLeavesTheEventWorking) {
    Listener a{"A", &journal};
    Thrower thrower;
    Remover remover{&journal, a.Handler()};
    Events::GameStarted += a.Handler();
    Events::GameStarted += Callback<>::Bind<&Thrower::OnRaised>(&thrower);
    Events::GameStarted += remover.Handler();

    EXPECT_THROW(Events::GameStarted.Call(), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"remover"}));

    // The removal made during the failed raise was applied; later raises walk normally.
    Events::GameStarted -= Callback<>::Bind<&Thrower::OnRaised>(&thrower);
    journal.clear();
    remover.victim = {};
    Events::GameStarted.Call();
    EXPECT_EQ(journal, (Journal{"remover"}));
    EXPECT_EQ(Events::GameStarted.GetSubscriberCount(), 1);
}

/// Records every payload it receives.
struct CoinCounter {
    std::vector<Quarnix::Core::Base*> coins;
    std::vector<int> multipliers;

    void OnCoinPickUp(Quarnix::Core::Base* coin) { coins.push_back(coin); }
    void OnMultiplyCoinsCountOnLevel(int multiplier) { multipliers.push_back(multiplier); }
};

TEST_F(EventTest, APayloadReachesEveryListenerUnchanged) {
    // The coin type belongs to the game; the bus only carries its address, never follows it.
    alignas(std::max_align_t) static unsigned char coinStorage[16];
    auto* coin = reinterpret_cast<Quarnix::Core::Base*>(coinStorage);

    CoinCounter manager, hud;
    for (CoinCounter* listener : {&manager, &hud}) {
        Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&CoinCounter::OnCoinPickUp>(listener);
        Events::MultiplyCoinsCountOnLevel += Callback<int>::Bind<&CoinCounter::OnMultiplyCoinsCountOnLevel>(listener);
    }
    Events::CoinPickUp.Call(coin);
    Events::MultiplyCoinsCountOnLevel.Call(3);

    for (CoinCounter* listener : {&manager, &hud}) {
        EXPECT_EQ(listener->coins, (std::vector<Quarnix::Core::Base*>{coin}));
        EXPECT_EQ(listener->multipliers, (std::vector<int>{3}));
    }
}

struct Triple {
    std::vector<std::string> seen;
    void OnTriple(int a, float b, std::string c) {
        // std::to_string prints a float with six decimals, so 0.5 becomes 0.500000 in the expected
        // text.
        seen.push_back(std::to_string(a) + "/" + std::to_string(b) + "/" + c);
    }
};

TEST_F(EventTest, TheThreePayloadFormPassesItsValuesInOrder) {
    Event<int, float, std::string> event("Triple");
    Triple first, second;
    event = event + Callback<int, float, std::string>::Bind<&Triple::OnTriple>(&first);
    event = event + Callback<int, float, std::string>::Bind<&Triple::OnTriple>(&second);
    event.Call(7, 0.5f, "go");
    EXPECT_EQ(first.seen, (std::vector<std::string>{"7/0.500000/go"}));
    // The string is passed by value, so this also checks that the listener run first does not use
    // it up before the next one gets it.
    EXPECT_EQ(second.seen, first.seen);

    event = event + Callback<int, float, std::string>::Bind<&Triple::OnTriple>(&first);
    EXPECT_EQ(errors, (std::vector<std::string>{"Event duplicate subscription detected: Triple"}));
}

struct Screen {
    int shown = 0;
    virtual ~Screen() = default;
    virtual void Show() { ++shown; }
};
struct StartScreen : Screen {
    int ownShows = 0;
    void Show() override { ++ownShows; }
};

TEST_F(EventTest, AHandlerBoundThroughABaseOrADerivedPointerIsOneCallback) {
    StartScreen start;
    Screen* asBase = &start;
    // If the two were unequal, the removal below would match nothing and Show would run twice. The
    // override's own counter shows that the call is still dispatched virtually.
    EXPECT_EQ(Callback<>::Bind<&Screen::Show>(&start), Callback<>::Bind<&Screen::Show>(asBase));

    Events::PreReset += Callback<>::Bind<&Screen::Show>(&start);
    Events::PreReset -= Callback<>::Bind<&Screen::Show>(asBase);
    Events::PreReset += Callback<>::Bind<&Screen::Show>(asBase);
    Events::PreReset.Call();
    EXPECT_EQ(start.ownShows, 1);
    EXPECT_TRUE(errors.empty());
}

int g_staticRaises = 0;
void CountStaticRaise() { ++g_staticRaises; }

TEST_F(EventTest, ClassLevelHandlersBindWithoutATarget) {
    // The counter is global and outlives a test, so it is reset for repeated runs in one process.
    g_staticRaises = 0;
    Events::ApplicationPaused += Callback<>::Bind<&CountStaticRaise>();
    Events::ApplicationPaused += Callback<>::Bind<&CountStaticRaise>();
    Events::ApplicationPaused.Call();
    EXPECT_EQ(g_staticRaises, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"Event duplicate subscription detected: ApplicationPaused"}));
}

TEST_F(EventTest, EmptyCallbacksAndForeignAssignmentsAreRefusedWithAMessage) {
    Listener a{"A", &journal};
    Listener* missing = nullptr;
    Events::Reset += a.Handler();

    // Binding a member function to a null object gives an empty callback, refused just like a
    // default-constructed one.
    Events::Reset += Callback<>::Bind<&Listener::OnRaised>(missing);
    Events::Reset += Callback<>();
    Events::Reset = Events::PreReset;
    Events::Reset -= Callback<>();
    // Three errors from four bad calls: two empty subscriptions and the foreign assignment.
    // Removing an empty callback is silent.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Event Reset: an empty callback was subscribed and is ignored.");
    EXPECT_EQ(errors[2],
              "Event Reset: assigning the event PreReset to it is refused; an event keeps its own subscribers.");

    Events::Reset.Call();
    EXPECT_EQ(journal, (Journal{"A"}));
    EXPECT_EQ(Events::PreReset.GetSubscriberCount(), 0);
}

}  // namespace
