/*
 * Exercises the element pools from first hand-out to mass return, mainly by the order in which an
 * element's hooks run. Each test registers templates in the scene's resources, asks PoolsManager
 * for an element by component type and gives it back. Coin writes each hook into a trace that the
 * fixture owns, and Take cuts that trace into the part belonging to one step. A pool is then
 * checked through its active list, its inactive list and its holder object, under which the
 * elements live.
 */
#include "framework/FrameworkTestScene.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace PoolTesting {

using Platform::SceneObject;
using Platform::Vector3;
using Quarnix::Pool::PoolableElement;
using Quarnix::Pool::PoolsManager;

// Coins are built inside the pool, so a test cannot hand them a trace before their first hook
// runs; they reach it through this pointer instead. It is null outside a fixture's lifetime, and
// Note then does nothing.
std::vector<std::string>* g_trace = nullptr;

/// A pooled element that notes every hook, with the position it had when switched on.
class Coin : public PoolableElement {
public:
    int creations = 0;
    Vector3 positionWhenEnabled;
    // Starts as true so that the pre-create test fails if its callback never runs.
    bool wasActiveInPreCreate = true;

    void Subscribe() override { Note("subscribe"); }
    void Unsubscribe() override { Note("unsubscribe"); }
    void OnRetrieved() override { Note("retrieved"); }
    void OnReturned() override { Note("returned"); }

protected:
    void OnCreate() override {
        ++creations;
        Note("create");
    }
    void OnEnable() override {
        // Recorded here because the position read after the hand-out could not tell whether it was
        // set before or after switching on.
        positionWhenEnabled = GetPosition();
        Note("enable");
    }
    void OnDisable() override {
        PoolableElement::OnDisable();
        Note("disable");
    }

private:
    void Note(const char* what) {
        if (g_trace) g_trace->emplace_back(what);
    }
};

namespace Track {
class Block : public PoolableElement {};
}  // namespace Track

class PoolsManagerTest : public FrameworkTesting::FrameworkTestScene {
protected:
    PoolsManagerTest() { g_trace = &trace; }
    // This body runs before the trace member and the base scene are destroyed, so a coin switched
    // off during teardown cannot write into a dead vector.
    ~PoolsManagerTest() override { g_trace = nullptr; }

    void AddTemplate(const char* name, std::function<void(SceneObject&)> build) {
        scene.GetResources().AddPrefab(std::make_shared<Platform::Prefab>(name, std::move(build)));
    }
    // The name is free: the pool is found by the Coin component on the root, so templates with
    // different names can feed the same pool.
    void AddCoinTemplate(const char* name) {
        AddTemplate(name, [](SceneObject& root) {
            root.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
            root.AddComponent<Coin>();
        });
    }
    // Empties the trace while returning it, so each call yields only the hooks noted since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }

    // Call it only once the Coin pool exists, as after a first hand-out: a failed EXPECT does not
    // stop the function, and the pointer is dereferenced next.
    PoolsManager::Pool& CoinPool() {
        PoolsManager::Pool* pool = PoolsManager::FindPool(typeid(Coin));
        EXPECT_NE(pool, nullptr);
        return *pool;
    }

    std::vector<std::string> trace;
};

TEST_F(PoolsManagerTest, TheFirstHandOutCreatesAndTheNextReusesWhatWasGivenBack) {
    AddCoinTemplate("Coin");
    Coin* first = PoolsManager::RetrieveElement<Coin>();
    ASSERT_NE(first, nullptr);
    // A new copy comes up switched on, which gives the first create and enable. It is then
    // switched off and on again, so a new element ends with the same enable, subscribe, retrieved
    // as a reused one.
    EXPECT_EQ(Take(), (std::vector<std::string>{"create", "enable", "disable", "enable", "subscribe", "retrieved"}));
    EXPECT_TRUE(first->GetObject().IsActiveInHierarchy());
    EXPECT_EQ(CoinPool().GetActive(), (std::vector<PoolableElement*>{first}));

    PoolsManager::ReturnElement(first);
    // Disable comes last, so the unsubscribe and returned hooks still run on an active element.
    EXPECT_EQ(Take(), (std::vector<std::string>{"unsubscribe", "returned", "disable"}));
    EXPECT_FALSE(first->GetObject().IsActiveInHierarchy());
    EXPECT_TRUE(CoinPool().GetActive().empty());
    EXPECT_EQ(CoinPool().GetInactive(), (std::vector<PoolableElement*>{first}));

    Coin* second = PoolsManager::RetrieveElement<Coin>();
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->creations, 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"enable", "subscribe", "retrieved"}));
    // One child after two hand-outs: the second made no further copy.
    EXPECT_EQ(CoinPool().GetHolder().GetChildren().size(), 1u);
}

TEST_F(PoolsManagerTest, ANewElementIsNamedExactlyLikeItsTemplateAndLivesUnderTheHolder) {
    AddCoinTemplate("Coin Gold");
    // The block's template name has nothing in common with its type, which shows that the element
    // is named after the template while the holder is named after the type.
    AddTemplate("LevelRoadBlock7", [](SceneObject& root) { root.AddComponent<Track::Block>(); });
    Coin* coin = PoolsManager::RetrieveElement<Coin>();
    auto* block = PoolsManager::RetrieveElement<Track::Block>();

    EXPECT_EQ(coin->GetObject().GetName(), "Coin Gold");
    EXPECT_EQ(block->GetObject().GetName(), "LevelRoadBlock7");
    SceneObject& holder = CoinPool().GetHolder();
    EXPECT_EQ(holder.GetName(), "pool.Coin");
    EXPECT_EQ(PoolsManager::FindPool(typeid(Track::Block))->GetHolder().GetName(), "pool.Block");
    EXPECT_TRUE(holder.IsPersistent());
    EXPECT_EQ(holder.GetParent(), nullptr);
    EXPECT_EQ(coin->GetObject().GetParent(), &holder);
    EXPECT_EQ(coin->GetLocalPosition(), (Vector3{0.0f, 1.0f, 0.0f})) << "the template's placement, under the holder";
}

TEST_F(PoolsManagerTest, PreCreateRunsBeforeTheElementIsSwitchedOn) {
    AddCoinTemplate("Coin");
    auto place = [](Coin* c) {
        c->wasActiveInPreCreate = c->GetObject().IsActiveInHierarchy();
        c->SetPosition({7.0f, 2.0f, 0.0f});
    };
    // The first pass gets a fresh copy and the second a reused one, so both paths must call the
    // callback while the element is off.
    for (int handOut = 0; handOut < 2; ++handOut) {
        Coin* coin = PoolsManager::RetrieveElement<Coin>(place);
        EXPECT_FALSE(coin->wasActiveInPreCreate) << "hand-out " << handOut;
        EXPECT_EQ(coin->positionWhenEnabled, (Vector3{7.0f, 2.0f, 0.0f})) << "hand-out " << handOut;
        PoolsManager::ReturnElement(coin);
        // Moves the waiting coin away from {7, 2, 0}; otherwise the second pass would succeed on
        // the position left over from the first.
        coin->SetPosition({});
    }

    Take();
    std::vector<std::string> order;
    // Taking the trace inside the callback splits it in two: what ran before the callback, and
    // what the Take after the hand-out finds. The coin is a reused one, so no create appears.
    PoolsManager::RetrieveElement(typeid(Coin), [&](PoolableElement*) { order = Take(); });
    EXPECT_EQ(order, (std::vector<std::string>{})) << "nothing ran before it";
    EXPECT_EQ(Take(), (std::vector<std::string>{"enable", "subscribe", "retrieved"}));
}

TEST_F(PoolsManagerTest, TheReusedElementIsChosenAtRandomAmongTheWaitingOnes) {
    AddCoinTemplate("Coin");
    std::vector<Coin*> coins;
    for (int i = 0; i < 4; ++i) coins.push_back(PoolsManager::RetrieveElement<Coin>());

    std::sort(coins.begin(), coins.end());
    std::map<Coin*, int> picks;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        // Given back in one fixed order, so the last one given back is always coins[3].
        for (Coin* c : coins) PoolsManager::ReturnElement(c);
        Platform::Random::Seed(seed);
        ++picks[PoolsManager::RetrieveElement<Coin>()];
        // Draws the other three as well, so that each round starts with all four handed out. A
        // coin still waiting would be given back twice in the next round.
        for (int i = 0; i < 3; ++i) PoolsManager::RetrieveElement<Coin>();
        ASSERT_TRUE(CoinPool().GetInactive().empty());
    }
    EXPECT_EQ(picks.size(), 4u) << "every waiting element can be picked";
    // An even choice gives about 15 picks each in 60 rounds. Always taking the first or the last
    // waiting coin would give one of them 60, and the limit of 40 leaves room for chance.
    for (const auto& [coin, count] : picks) EXPECT_LT(count, 40);
    // The sum is 4 only if each coin was created once and reused in all rounds.
    EXPECT_EQ(coins[0]->creations + coins[1]->creations + coins[2]->creations + coins[3]->creations, 4);
}

TEST_F(PoolsManagerTest, ATypeWithTwoTemplatesCopiesBothIntoOnePool) {
    AddCoinTemplate("Coin Silver");
    AddCoinTemplate("Coin Gold");
    Platform::Random::Seed(7);
    std::multiset<std::string> names;
    // Nothing is given back, so each of the 40 hand-outs has to make a new copy and choose a
    // template for it. The fixed seed makes the split repeatable, and the multiset keeps equal
    // names apart for counting.
    for (int i = 0; i < 40; ++i) names.insert(PoolsManager::RetrieveElement<Coin>()->GetObject().GetName());

    EXPECT_EQ(names.size(), 40u);
    EXPECT_GT(names.count("Coin Silver"), 5u);
    EXPECT_GT(names.count("Coin Gold"), 5u);
    EXPECT_EQ(CoinPool().GetElementPrefabs().size(), 2u);
    int holders = 0;
    for (const auto& root : scene.GetRoots()) holders += root->GetName() == "pool.Coin" ? 1 : 0;
    EXPECT_EQ(holders, 1);
}

TEST_F(PoolsManagerTest, ReturnAllElementsSwitchesEveryElementOffUnderItsHolderWithItsSequencesKilled) {
    AddCoinTemplate("Coin");
    AddTemplate("Block", [](SceneObject& root) { root.AddComponent<Track::Block>(); });
    SceneObject& elsewhere = scene.CreateObject("track");
    std::vector<Coin*> coins;
    for (int i = 0; i < 3; ++i) coins.push_back(PoolsManager::RetrieveElement<Coin>());
    auto* block = PoolsManager::RetrieveElement<Track::Block>();
    // Moved out of its holder on purpose: the mass return has to bring it back there.
    block->SetParent(&elsewhere);
    bool finished = false;
    // The move lasts 1 s and the flag is set only after it. Three frames start it, so it is still
    // under way when everything is returned.
    coins[1]->Sequence({coins[1]->MoveY(5.0f, 1.0f), coins[1]->OnFinish([&finished] { finished = true; })});
    runner.RunFrames(3);
    Take();

    PoolsManager::ReturnAllElements();

    // Three coins with three hooks each make nine entries; Block writes no trace.
    EXPECT_EQ(Take(), (std::vector<std::string>{"unsubscribe", "returned", "disable", "unsubscribe", "returned",
                                                "disable", "unsubscribe", "returned", "disable"}));
    for (PoolsManager::Pool* pool : {&CoinPool(), PoolsManager::FindPool(typeid(Track::Block))}) {
        EXPECT_TRUE(pool->GetActive().empty());
        for (PoolableElement* e : pool->GetInactive()) {
            // Asks for the element's own switch, since the hierarchy check would also pass if only
            // a parent were off.
            EXPECT_FALSE(e->GetObject().IsActiveSelf());
            EXPECT_EQ(e->GetObject().GetParent(), &pool->GetHolder());
            EXPECT_FALSE(e->IsAnySequenceRunning());
        }
    }
    EXPECT_EQ(CoinPool().GetInactive(), (std::vector<PoolableElement*>(coins.begin(), coins.end())))
        << "given back in hand-out order";
    EXPECT_EQ(block->GetObject().GetParent(), &PoolsManager::FindPool(typeid(Track::Block))->GetHolder());
    // Longer than the 1 s move, so a sequence that had survived would have set the flag by now.
    runner.RunSeconds(1.5f);
    EXPECT_FALSE(finished);
}

/// An element whose give-back hook gives back another element of its own pool (one that the walk
/// has already returned).
class Chain : public PoolableElement {
public:
    Chain* partner = nullptr;
    int returns = 0;
    void OnReturned() override {
        ++returns;
        if (partner) PoolsManager::ReturnElement(partner);
    }
};

TEST_F(PoolsManagerTest, ReturnAllElementsReturnsEachElementOnceWhenAHookGivesBackAnother) {
    AddTemplate("Chain", [](SceneObject& root) { root.AddComponent<Chain>(); });
    auto* a = PoolsManager::RetrieveElement<Chain>();
    auto* b = PoolsManager::RetrieveElement<Chain>();
    auto* c = PoolsManager::RetrieveElement<Chain>();
    // The walk returns a, then b, then c, and c's hook asks for a again. The counter of a must
    // stay at 1, and unlike a repeated give-back outside the walk, this one must leave no error.
    c->partner = a;

    PoolsManager::ReturnAllElements();
    EXPECT_EQ(a->returns, 1);
    EXPECT_EQ(b->returns, 1);
    EXPECT_EQ(c->returns, 1);
    EXPECT_FALSE(c->GetObject().IsActiveSelf());
    PoolsManager::Pool& pool = *PoolsManager::FindPool(typeid(Chain));
    EXPECT_TRUE(pool.GetActive().empty());
    EXPECT_EQ(pool.GetInactive(), (std::vector<PoolableElement*>{a, b, c}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PoolsManagerTest, GivingBackTwiceIsLoggedAndDoesNotDuplicateTheElement) {
    AddCoinTemplate("Coin");
    Coin* coin = PoolsManager::RetrieveElement<Coin>();
    PoolsManager::ReturnElement(coin);
    Take();
    PoolsManager::ReturnElement(coin);

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("pool.Coin"), std::string::npos) << errors[0];
    EXPECT_TRUE(Take().empty()) << "no hook ran for the second give-back";
    EXPECT_EQ(CoinPool().GetInactive().size(), 1u);
    // With the coin listed twice, both calls could hand out the same object. Listed once, it goes
    // to one call and the other gets a new copy.
    EXPECT_NE(PoolsManager::RetrieveElement<Coin>(), PoolsManager::RetrieveElement<Coin>());
}

TEST_F(PoolsManagerTest, ATypeWithoutTemplatesIsAProgrammingError) {
    AddCoinTemplate("Coin");
    try {
        PoolsManager::RetrieveElement<Track::Block>();
        ADD_FAILURE() << "handing out an unknown type must fail";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Block"), std::string::npos) << e.what();
    }
    // The failed request must not leave an empty pool behind.
    EXPECT_EQ(PoolsManager::FindPool(typeid(Track::Block)), nullptr);

    PoolsManager::ReturnElement(nullptr);
    // Exactly one error also shows that the unknown type was reported by the exception alone,
    // while giving back null is logged and does not throw.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no element"), std::string::npos) << errors[0];
}

TEST_F(PoolsManagerTest, ShortTypeNamesDropTheNamespaces) {
    EXPECT_EQ(PoolsManager::ShortTypeName(typeid(Coin)), "Coin");
    // Block sits two namespaces deep, so the whole prefix has to go, not just its first part.
    EXPECT_EQ(PoolsManager::ShortTypeName(typeid(Track::Block)), "Block");
    EXPECT_EQ(PoolsManager::ShortTypeName(typeid(PoolableElement)), "PoolableElement");
}

}  // namespace PoolTesting
