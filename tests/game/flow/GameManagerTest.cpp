/*
 * Drives the game flow manager through its phases by raising request events, and compares what it
 * raises in answer and which flags it leaves set. A recorder subscribes to the watched events and
 * writes their names into the fixture's list; a pooled test element writes to the same list, so
 * the order between events and pool returns can be checked too. The manager's flags are read
 * through static methods and outlast a single case, so each case resets them first. The recorder
 * is attached after the setup steps, which keeps their events out of the comparison.
 */
#include "game/flow/GameManager.h"

#include "framework/events/Events.h"
#include "framework/pool/PoolableElement.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Prefab.h"

#include "../levels/TrackTestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Quarnix::Callback;
using Quarnix::Event;
using Quarnix::Events;
using Velomire::GameManager;

/// Every announcement and request the referee raises, by name, in raise order.
class FlowLog {
public:
    // Keeps a reference to the caller's vector, which must outlive the log. Recording runs from
    // here to the destructor, so earlier events are not noted.
    explicit FlowLog(std::vector<std::string>& lines) : log(lines) {
        ToggleAll(true, std::make_index_sequence<Count>());
    }
    ~FlowLog() { ToggleAll(false, std::make_index_sequence<Count>()); }

private:
    struct Entry {
        Event<>* event;
        const char* name;
    };
    // Must match the number of entries below. std::array accepts fewer initialisers and would
    // leave the remaining entries with a null event, which Toggle dereferences.
    static constexpr std::size_t Count = 12;
    static const std::array<Entry, Count>& Watched() {
        static const std::array<Entry, Count> all = {{
            {&Events::CountdownStarted, "CountdownStarted"},
            {&Events::RequestReset, "RequestReset"},
            {&Events::RequestSplash, "RequestSplash"},
            {&Events::RequestLevelIncrease, "RequestLevelIncrease"},
            {&Events::PreReset, "PreReset"},
            {&Events::Reset, "Reset"},
            {&Events::PostReset, "PostReset"},
            {&Events::GameStarted, "GameStarted"},
            {&Events::GameSucceed, "GameSucceed"},
            {&Events::GamePostSucceed, "GamePostSucceed"},
            {&Events::GameLosed, "GameLosed"},
            {&Events::GamePostLosed, "GamePostLosed"},
        }};
        return all;
    }
    // An Event<> passes no argument that tells which event fired, so each index gets its own
    // handler with the index fixed at compile time.
    template <std::size_t I>
    void On() {
        log.push_back(Watched()[I].name);
    }
    template <std::size_t I>
    void Toggle(bool add) {
        // Removal passes a newly bound callback rather than a saved one, so it relies on two
        // bindings of the same method and object comparing equal.
        const auto callback = Callback<>::Bind<&FlowLog::On<I>>(this);
        if (add) {
            *Watched()[I].event += callback;
        } else {
            *Watched()[I].event -= callback;
        }
    }
    template <std::size_t... I>
    void ToggleAll(bool add, std::index_sequence<I...>) {
        (Toggle<I>(add), ...);
    }

    std::vector<std::string>& log;
};

/// A pooled element that notes in the flow log when it is given back.
class LoggedElement : public Quarnix::Pool::PoolableElement {
public:
    // Static because the prefab builder creates elements by type alone and has no vector to hand
    // them. While it is null, returns go unrecorded.
    static inline std::vector<std::string>* log = nullptr;

    void OnReturned() override {
        if (log) log->push_back("returned");
    }
};

class GameManagerTest : public TrackTesting::TrackTestScene {
protected:
    void SetUp() override {
        LoggedElement::log = &lines;
        scene.GetResources().AddPrefab(std::make_shared<Platform::Prefab>(
            "Logged", [](Platform::SceneObject& root) { root.AddComponent<LoggedElement>(); }));
        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
    }
    // The vector is a member of the fixture, so the static pointer must not outlive it; an element
    // returned later would write into a dead list.
    void TearDown() override { LoggedElement::log = nullptr; }

    // Names the set flags in a fixed order, each followed by a space. Expected strings therefore
    // need the trailing space, and no flags at all gives an empty string.
    std::string Flags() const {
        std::string f;
        if (GameManager::IsCountdownStarted()) f += "countdown ";
        if (GameManager::IsGameStarted()) f += "started ";
        if (GameManager::IsGameSucceed()) f += "succeed ";
        if (GameManager::IsGameLosed()) f += "losed ";
        if (GameManager::IsResetAvailable()) f += "resetAvailable ";
        return f;
    }

    std::vector<std::string> lines;
    GameManager* manager = nullptr;
};

// Pairs an event with its name for labels and for spotting the test's own raise. The pointer
// refers to a static event, so copies of a step stay valid.
struct Step {
    const char* name;
    Event<>* event;
};

const Step PointerDown{"PointerDown", &Events::PointerDown};
const Step RequestGameStart{"RequestGameStart", &Events::RequestGameStart};
const Step RequestGameSuccess{"RequestGameSuccess", &Events::RequestGameSuccess};
const Step RequestGameLose{"RequestGameLose", &Events::RequestGameLose};
const Step ResetAvailable{"ResetAvailable", &Events::ResetAvailable};
const Step RequestReset{"RequestReset", &Events::RequestReset};

// One row of the state table: the setup steps bring the manager into the phase, then the trigger
// is raised with the log attached. The raised list holds the manager's answers in order, without
// the trigger itself.
struct Transition {
    const char* phase;
    std::vector<Step> setup;
    Step trigger;
    std::vector<std::string> raised;
    std::string flagsAfter;
};

TEST_F(GameManagerTest, EachPhaseAnswersEachRequestAsTheStateTableSays) {
    const std::vector<Step> countdown{PointerDown};
    const std::vector<Step> racing{PointerDown, RequestGameStart};
    const std::vector<Step> won{PointerDown, RequestGameStart, RequestGameSuccess};
    const std::vector<Step> lost{PointerDown, RequestGameStart, RequestGameLose};
    // ResetAvailable is what separates this from the plain win: without it a RequestReset is
    // ignored, with it the same request leads to RequestSplash and uses up the flag.
    const std::vector<Step> wonOffered{PointerDown, RequestGameStart, RequestGameSuccess, ResetAvailable};
    const std::vector<Transition> table = {
        {"waiting", {}, PointerDown, {"CountdownStarted"}, "countdown "},
        {"waiting", {}, RequestGameStart, {"GameStarted"}, "started "},
        {"waiting", {}, RequestGameSuccess, {"GameSucceed", "GamePostSucceed"}, "succeed "},
        {"countdown", countdown, RequestGameStart, {"GameStarted"}, "countdown started "},
        {"countdown", countdown, PointerDown, {}, "countdown "},
        {"countdown", countdown, RequestGameLose, {"GameLosed", "GamePostLosed"}, "countdown losed "},
        {"racing", racing, RequestGameSuccess, {"GameSucceed", "GamePostSucceed"}, "countdown started succeed "},
        {"racing", racing, RequestGameLose, {"GameLosed", "GamePostLosed"}, "countdown started losed "},
        {"racing", racing, RequestGameStart, {}, "countdown started "},
        {"racing", racing, PointerDown, {}, "countdown started "},
        {"won", won, RequestGameLose, {}, "countdown started succeed "},
        {"won", won, RequestGameSuccess, {}, "countdown started succeed "},
        {"lost", lost, RequestGameSuccess, {}, "countdown started losed "},
        {"won", won, RequestReset, {}, "countdown started succeed "},
        {"won", won, ResetAvailable, {}, "countdown started succeed resetAvailable "},
        {"won, offered", wonOffered, RequestReset, {"RequestSplash"}, "countdown started succeed "},
        {"won, offered", wonOffered, PointerDown, {"RequestReset", "RequestSplash"}, "countdown started succeed "},
    };
    for (const Transition& t : table) {
        // Without this the flags of the previous row would remain; the second row, for example,
        // expects "started " with no countdown left from the first.
        GameManager::ResetForTests();
        for (const Step& s : t.setup) s.event->Call();
        lines.clear();
        // Created after the setup so that its events stay out, and destroyed at the end of the
        // row, which unsubscribes it before the next one.
        FlowLog log(lines);
        // Just the first line is examined for removal below, so the log has to hear the trigger
        // before anything the manager raises in answer.
        t.trigger.event->Call();
        // The test's own raise of a watched request is not the referee's answer.
        if (!lines.empty() && lines.front() == t.trigger.name) lines.erase(lines.begin());
        const std::string label = std::string(t.phase) + " + " + t.trigger.name;
        EXPECT_EQ(lines, t.raised) << label;
        EXPECT_EQ(Flags(), t.flagsAfter) << label;
    }
}

TEST_F(GameManagerTest, TheResetRunsItsPhasesOnceEachInOrderAndAdvancesTheLevelOnlyAfterAWin) {
    struct Case {
        const char* name;
        const Step& result;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"after a win", RequestGameSuccess, {"RequestLevelIncrease", "returned", "PreReset", "Reset", "PostReset"}},
        {"after a loss", RequestGameLose, {"returned", "PreReset", "Reset", "PostReset"}},
    };
    for (const Case& c : cases) {
        GameManager::ResetForTests();
        // Takes one element out so that the reset has something to give back. Its line must come
        // before PreReset, since listeners of PreReset may rebuild from the pools.
        Quarnix::Pool::PoolsManager::RetrieveElement<LoggedElement>();
        PointerDown.event->Call();
        RequestGameStart.event->Call();
        c.result.event->Call();
        lines.clear();
        FlowLog log(lines);
        Events::RequestResetBySplash.Call();
        EXPECT_EQ(lines, c.expected) << c.name;
        // The reset clears all five flags, which brings the manager back to the waiting phase.
        EXPECT_EQ(Flags(), "") << c.name;
        EXPECT_TRUE(Active<LoggedElement>().empty()) << c.name;
    }
}

TEST_F(GameManagerTest, DestroyingTheRefereeAfterAnUnresetWinStillAdvancesTheLevel) {
    struct Case {
        const char* name;
        std::vector<Step> before;
        bool resetAfter;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"won", {RequestGameSuccess}, false, {"RequestLevelIncrease"}},
        {"lost", {RequestGameLose}, false, {}},
        {"won, then reset", {RequestGameSuccess}, true, {}},
    };
    for (const Case& c : cases) {
        // Drops the subscriptions of the manager made in SetUp. Otherwise two managers would
        // answer each request and the level could be advanced twice. This must come before the log
        // subscribes, or the log would be dropped as well.
        Quarnix::Events::ClearAllForTests();
        GameManager::ResetForTests();
        Platform::SceneObject& object = scene.CreateObject(c.name);
        object.AddComponent<GameManager>();
        // The result is requested straight from the waiting phase, which the state table allows,
        // so no start step is needed.
        for (const Step& s : c.before) s.event->Call();
        if (c.resetAfter) Events::RequestResetBySplash.Call();
        // After a win the reset has already asked for the next level. Clearing that line here
        // means a second request during destruction would fail the empty expectation.
        lines.clear();
        FlowLog log(lines);
        scene.DestroyImmediate(object);
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

}  // namespace
