/*
 * Drives the framework's startup hook against a test scene and checks what it leaves behind: root
 * objects, pools, the asset registry, event subscriptions and tween settings. The fixture
 * registers a prefab and an asset first, because the managers collect these when they initialise,
 * and an asset added afterwards is not found. Tests then run the hook directly or through
 * Application::Boot, or call single initialisers. A listener records each application event
 * together with the time scale at that moment, so that order can be checked as well as outcome.
 */
#include "framework/FrameworkTestScene.h"
#include "framework/core/ApplicationManager.h"
#include "framework/core/ApplicationManagerLoader.h"
#include "framework/core/AutoLoadableScriptable.h"
#include "framework/core/AutoLoader.h"
#include "framework/core/Base.h"
#include "framework/core/ScriptableManager.h"
#include "framework/core/TweenManager.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolableElement.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Platform::SceneObject;
using Quarnix::Callback;
using Quarnix::Events;
using Quarnix::Core::ApplicationManager;
using Quarnix::Core::AutoLoader;
using Quarnix::Pool::PoolsManager;
using Quarnix::Scriptable::ScriptableManager;

class Crate : public Quarnix::Pool::PoolableElement {};

// HardRaceTuning derives from RaceTuning so that lookup by exact type can be told apart from
// lookup that would also accept a subclass.
class RaceTuning : public Quarnix::Scriptable::AutoLoadableScriptable {};
class HardRaceTuning : public RaceTuning {};
class UnusedTuning : public Quarnix::Scriptable::AutoLoadableScriptable {};

// The source text labels the asset, which lets a test tell two assets of one type apart. The
// caller receives ownership.
template <typename T>
std::unique_ptr<T> MakeAsset(const char* source) {
    auto asset = std::make_unique<T>();
    asset->source = source;
    return asset;
}

class StartupTest : public FrameworkTesting::FrameworkTestScene {
protected:
    // Googletest builds a new fixture for each test, so these resources are in place before the
    // test body initialises anything.
    StartupTest() {
        scene.GetResources().AddPrefab(
            std::make_shared<Platform::Prefab>("Crate", [](SceneObject& root) { root.AddComponent<Crate>(); }));
        scene.GetResources().AddAsset(MakeAsset<RaceTuning>("tuning.json"));
    }

    // Looks at roots alone, not at children. Counting exposes a second copy that a lookup by name
    // could hide.
    int CountRoots(const std::string& name) const {
        int count = 0;
        for (const auto& root : scene.GetRoots()) count += root->GetName() == name ? 1 : 0;
        return count;
    }

    // Gives null both when the object is absent and when it lacks the component, so run the hook
    // before relying on the result.
    ApplicationManager* FindApplicationManager() const {
        SceneObject* object = scene.Find("ApplicationManager");
        return object ? object->GetComponent<ApplicationManager>() : nullptr;
    }
};

/// Listens to the three application events and notes, for each raise, the time scale it saw.
struct ApplicationListener {
    explicit ApplicationListener(Platform::Scene& s) : scene(&s) {}

    Platform::Scene* scene;
    // raised and timeScales grow together in Note: entry i of one belongs to entry i of the other.
    std::vector<std::string> raised;
    std::vector<float> timeScales;
    // Optional. It runs inside the raise, so it can sample the framework's state at that very
    // moment.
    std::function<void()> onSceneLoaded;

    // The callbacks are bound to this address, so the listener must not move, and must not be
    // destroyed while a subscribed event can still be raised.
    void Subscribe() {
        Events::ApplicationPaused += Callback<>::Bind<&ApplicationListener::OnPaused>(this);
        Events::ApplicationResumed += Callback<>::Bind<&ApplicationListener::OnResumed>(this);
        Events::SceneLoaded += Callback<>::Bind<&ApplicationListener::OnSceneLoaded>(this);
    }
    void OnPaused() { Note("paused"); }
    void OnResumed() { Note("resumed"); }
    void OnSceneLoaded() {
        Note("loaded");
        // Calling an empty std::function throws std::bad_function_call, hence the test for tests
        // that leave it unset.
        if (onSceneLoaded) onSceneLoaded();
    }
    void Note(const char* what) {
        raised.emplace_back(what);
        timeScales.push_back(scene->GetTime().timeScale);
    }
};

TEST_F(StartupTest, BootRunsTheHookInOrderBeforeTheFirstSceneLoadedIsRaised) {
    ApplicationListener listener(scene);
    bool readyWhenLoaded = false;
    // Sampled during the raise: after Boot returns everything would be ready anyway, which would
    // say nothing about order.
    listener.onSceneLoaded = [&] {
        readyWhenLoaded = ScriptableManager::IsInitialized() && PoolsManager::IsInitialized() &&
                          FindApplicationManager() != nullptr && Quarnix::Core::TweenManager::IsInitialized();
    };
    // Must precede Boot, which is what runs the hook.
    Platform::Application::SetStartupHook(&AutoLoader::LoadAutoLoadableObjects);

    Platform::Application::Boot(scene, [&](Platform::Scene& s) {
        s.CreateObject("level");
        listener.Subscribe();
    });

    EXPECT_EQ(listener.raised, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(readyWhenLoaded);
    // "level" coming first shows that the callback given to Boot fills the scene before the hook
    // adds its own objects.
    std::vector<std::string> roots;
    for (const auto& root : scene.GetRoots()) roots.push_back(root->GetName());
    EXPECT_EQ(roots, (std::vector<std::string>{"level", "pool.Crate", "ApplicationManager"}))
        << "the pools come before the application component";
    EXPECT_NE(ScriptableManager::Get<RaceTuning>(), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupTest, RunningTheHookAgainInitialisesNothingTwice) {
    AutoLoader::LoadAutoLoadableObjects();
    AutoLoader::LoadAutoLoadableObjects();
    EXPECT_EQ(CountRoots("ApplicationManager"), 1);
    EXPECT_EQ(CountRoots("pool.Crate"), 1);
    EXPECT_EQ(Events::ApplicationPaused.GetSubscriberCount(), 1);
    EXPECT_EQ(Events::ApplicationResumed.GetSubscriberCount(), 1);
    EXPECT_TRUE(errors.empty()) << "no duplicate subscription";
}

// The first two calls initialise the pools and the registry on demand, before the hook gets to
// them.
TEST_F(StartupTest, PoolsAndAssetsThatAnEarlyUserInitialisedAreLeftUntouched) {
    Crate* early = PoolsManager::RetrieveElement<Crate>();
    PoolsManager::Pool* pool = PoolsManager::FindPool(typeid(Crate));
    ASSERT_NE(pool, nullptr);
    RaceTuning* tuning = ScriptableManager::Get<RaceTuning>();
    ASSERT_NE(tuning, nullptr);
    // Added once the registry is loaded, as a probe: a second load would pick this asset up and
    // make the lookup below succeed.
    scene.GetResources().AddAsset(MakeAsset<UnusedTuning>("late.json"));

    AutoLoader::LoadAutoLoadableObjects();

    // The same address and the same active element show that the hook kept the pool instead of
    // building a new one around it.
    EXPECT_EQ(PoolsManager::FindPool(typeid(Crate)), pool);
    EXPECT_EQ(pool->GetActive(), (std::vector<Quarnix::Pool::PoolableElement*>{early}));
    EXPECT_TRUE(early->GetObject().IsActiveInHierarchy());
    EXPECT_EQ(CountRoots("pool.Crate"), 1);
    EXPECT_EQ(ScriptableManager::Get<RaceTuning>(), tuning);
    EXPECT_EQ(ScriptableManager::Get<UnusedTuning>(), nullptr) << "the registry was not loaded again";
    EXPECT_NE(FindApplicationManager(), nullptr);
}

TEST_F(StartupTest, EveryInitialisationNeedsAnActiveScene) {
    Platform::Application::SetActiveScene(nullptr);
    // Plain function pointers let one loop try each initialiser; the paired name tells which one
    // failed.
    const std::vector<std::pair<const char*, void (*)()>> initialisers = {
        {"ScriptableManager", &ScriptableManager::Initialize},
        {"PoolsManager", &PoolsManager::Initialize},
        {"ApplicationManagerLoader", &Quarnix::Core::ApplicationManagerLoader::Initialize},
        {"TweenManager", &Quarnix::Core::TweenManager::Initialize},
    };
    for (const auto& [name, initialise] : initialisers) {
        EXPECT_THROW(initialise(), std::logic_error) << name;
    }
    // If the flag were set despite the exception, a later call with a scene present would skip the
    // work.
    EXPECT_FALSE(ScriptableManager::IsInitialized()) << "a failed start must not count as done";
    EXPECT_FALSE(PoolsManager::IsInitialized());
    EXPECT_FALSE(Quarnix::Core::TweenManager::IsInitialized());
}

TEST_F(StartupTest, TheApplicationComponentIsNamedAfterItsClassAndSurvivesASceneChange) {
    AutoLoader::LoadAutoLoadableObjects();
    ApplicationManager* manager = FindApplicationManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->GetObject().IsPersistent());
    EXPECT_FALSE(manager->isNeedToChangeTimeScale);
    // The non-persistent counterpart: it has to vanish, or the survival of the other objects would
    // prove nothing.
    scene.CreateObject("level");

    scene.UnloadNonPersistent();
    EXPECT_EQ(scene.Find("level"), nullptr);
    // Comparing addresses shows that the same component lived on, not that a new one took its
    // place.
    EXPECT_EQ(FindApplicationManager(), manager);
    EXPECT_NE(scene.Find("pool.Crate"), nullptr) << "the pool holders are persistent too";

    ApplicationListener listener(scene);
    listener.Subscribe();
    scene.NotifySceneLoaded();
    EXPECT_EQ(listener.raised, (std::vector<std::string>{"loaded"}));
}

struct LifecycleCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool changesTimeScale;
    std::function<void(Platform::Scene&)> notify;
    const char* raised;
    // Expected both after the notification and inside the event handler.
    float timeScaleAfter;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LifecycleCase. It makes a failure print the case name instead of raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class ApplicationEventsTest : public StartupTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(ApplicationEventsTest, RaisesTheEventAfterAnyTimeScaleChange) {
    const LifecycleCase& c = GetParam();
    AutoLoader::LoadAutoLoadableObjects();
    FindApplicationManager()->isNeedToChangeTimeScale = c.changesTimeScale;
    // Differs from both 0 and 1, so "left alone", "stopped" and "restored" give three distinct
    // results.
    scene.GetTime().timeScale = 0.5f;
    ApplicationListener listener(scene);
    listener.Subscribe();

    c.notify(scene);
    EXPECT_EQ(listener.raised, (std::vector<std::string>{c.raised}));
    EXPECT_FLOAT_EQ(scene.GetTime().timeScale, c.timeScaleAfter);
    // The listener saw the final value during the raise, so the scale was changed beforehand. For
    // FocusLostWithFlag it goes from 0.5 to 0 and the handler already reads 0.
    EXPECT_EQ(listener.timeScales, (std::vector<float>{c.timeScaleAfter}));
}

// Focus and pause have opposite senses: NotifyFocus(false) and NotifyPause(true) both mean
// "paused". With the flag set, a resume gives 1, not the earlier 0.5.
INSTANTIATE_TEST_SUITE_P(
    Notifications, ApplicationEventsTest,
    ::testing::Values(
        LifecycleCase{"FocusLost", false, [](Platform::Scene& s) { s.NotifyFocus(false); }, "paused", 0.5f},
        LifecycleCase{"FocusGained", false, [](Platform::Scene& s) { s.NotifyFocus(true); }, "resumed", 0.5f},
        LifecycleCase{"Paused", false, [](Platform::Scene& s) { s.NotifyPause(true); }, "paused", 0.5f},
        LifecycleCase{"Unpaused", false, [](Platform::Scene& s) { s.NotifyPause(false); }, "resumed", 0.5f},
        LifecycleCase{"FocusLostWithFlag", true, [](Platform::Scene& s) { s.NotifyFocus(false); }, "paused", 0.0f},
        LifecycleCase{"FocusGainedWithFlag", true, [](Platform::Scene& s) { s.NotifyFocus(true); }, "resumed", 1.0f},
        LifecycleCase{"PausedWithFlag", true, [](Platform::Scene& s) { s.NotifyPause(true); }, "paused", 0.0f},
        LifecycleCase{"UnpausedWithFlag", true, [](Platform::Scene& s) { s.NotifyPause(false); }, "resumed", 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AnApplicationPauseStopsEveryTweenAndTheResumePlaysEvenOnesTheGamePaused) {
    AutoLoader::LoadAutoLoadableObjects();
    auto& owner = scene.CreateObject("panel").AddComponent<Quarnix::Core::Base>();
    float running = 0.0f;
    float held = 0.0f;
    // Each tween takes its value from 0 to 1 in one second, so the value reads as seconds played.
    // The lambdas hold references to the local floats, which must outlive the tween's updates.
    auto animate = [this](float& value) {
        return Tweens().To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f);
    };
    owner.Sequence({animate(running)});
    owner.Sequence({animate(held)}).SetId("held");
    // Paused before any time has run, so held stays at 0 until something else plays it.
    owner.PauseSequence("held");
    runner.RunSeconds(0.25f);

    // Leaving the app: focus and pause notifications both arrive, and so do both on return.
    scene.NotifyFocus(false);
    scene.NotifyPause(true);
    // The time scale flag is off here, so the values stand still because the tweens are paused,
    // not because the clock has stopped.
    const float before = running;
    runner.RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(running, before);
    EXPECT_FLOAT_EQ(held, 0.0f);

    scene.NotifyPause(false);
    scene.NotifyFocus(true);
    runner.RunSeconds(0.25f);
    // Of three quarter-second runs, running played in the first and third (0.25 + 0.25 = 0.5),
    // while held played in the third alone.
    EXPECT_NEAR(running, 0.5f, 0.02f);
    EXPECT_NEAR(held, 0.25f, 0.02f) << "a resume plays sequences the game had paused itself";
}

TEST_F(StartupTest, TweenManagerSetsTheEngineUp) {
    // Set to other values first, so that the checks below can pass only if Initialize itself sets
    // the defaults.
    Tweens().SetDefaultEase(Platform::Ease::OutQuad);
    Tweens().SetDefaultUpdate(Platform::UpdateClock::UnscaledFrame);
    Quarnix::Core::TweenManager::Initialize();
    EXPECT_EQ(Tweens().GetDefaultEase(), Platform::Ease::Linear);
    EXPECT_EQ(Tweens().GetDefaultUpdate(), Platform::UpdateClock::ScaledFrame);
    // Lower bounds, since a larger capacity serves as well.
    EXPECT_GE(Tweens().TweenCapacity(), 500);
    EXPECT_GE(Tweens().SequenceCapacity(), 100);

    Quarnix::Core::TweenManager::ResetForTests();
    EXPECT_EQ(Events::ApplicationPaused.GetSubscriberCount(), 0) << "a reset leaves the bus as it found it";
}

TEST_F(StartupTest, TheAssetRegistryHoldsOneAssetPerExactType) {
    // Three assets of two exact types: the fixture's tuning.json, then these. The first RaceTuning
    // is kept, copy.json is dropped with a warning, and hard.json has a slot of its own despite
    // its base class.
    scene.GetResources().AddAsset(MakeAsset<HardRaceTuning>("hard.json"));
    scene.GetResources().AddAsset(MakeAsset<RaceTuning>("copy.json"));
    ScriptableManager::Initialize();

    ASSERT_NE(ScriptableManager::Get<RaceTuning>(), nullptr);
    EXPECT_EQ(ScriptableManager::Get<RaceTuning>()->source, "tuning.json");
    ASSERT_NE(ScriptableManager::Get<HardRaceTuning>(), nullptr);
    EXPECT_EQ(ScriptableManager::Get<HardRaceTuning>()->source, "hard.json");
    EXPECT_EQ(ScriptableManager::Get<UnusedTuning>(), nullptr);
    // Fatal on mismatch, because the next lines index the first warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("copy.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("tuning.json"), std::string::npos) << warnings[0];
}

}  // namespace
