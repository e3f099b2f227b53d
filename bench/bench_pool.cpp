#include "framework/pool/PoolableElement.h"
#include "framework/pool/PoolsManager.h"

#include "platform/engine/Application.h"
#include "platform/engine/Loop.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/tween/TweenSystem.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Platform::Vector3;
using Quarnix::Pool::PoolsManager;

class Coin : public Quarnix::Pool::PoolableElement {
public:
    int handOuts = 0;
    void OnRetrieved() override { ++handOuts; }
};

// The game's steady state during a race: a pool that has grown to `waiting` elements hands one
// out, placed by its pre-create action, and takes it back. Nothing may be created or allocated.
void BM_PoolHandOutAndGiveBack(benchmark::State& state) {
    Platform::Scene scene;
    Platform::Loop loop(scene);
    scene.AddSystem<Platform::TweenSystem>();
    Platform::Application::SetActiveScene(&scene);
    scene.GetResources().AddPrefab(
        std::make_shared<Platform::Prefab>("Coin", [](Platform::SceneObject& root) { root.AddComponent<Coin>(); }));
    PoolsManager::ResetForTests();

    // Grow the pool and let every element start once, as the first race of a session does.
    std::vector<Coin*> grown;
    grown.reserve(static_cast<std::size_t>(state.range(0)));
    for (int i = 0; i < state.range(0); ++i) grown.push_back(PoolsManager::RetrieveElement<Coin>());
    loop.Frame(1.0f / 60.0f);
    for (Coin* c : grown) PoolsManager::ReturnElement(c);

    // Captures more than a std::function keeps inline, as a track builder placing coins does.
    const Vector3 origin{12.0f, 3.0f, 0.0f};
    float step = 0.0f;
    Bench::AllocationScope scope;
    for (auto _ : state) {
        Coin* coin = PoolsManager::RetrieveElement<Coin>([origin, &step](Coin* c) {
            c->SetLocalPosition({origin.x + step, origin.y, origin.z});
        });
        PoolsManager::ReturnElement(coin);
        step += 0.5f;
        benchmark::DoNotOptimize(coin);
    }
    scope.Report(state);

    // Stays `waiting`: every hand-out reused an element.
    state.counters["elements"] = static_cast<double>(PoolsManager::FindPool(typeid(Coin))->GetInactive().size());
    PoolsManager::ResetForTests();
    Platform::Application::SetActiveScene(nullptr);
}
BENCHMARK(BM_PoolHandOutAndGiveBack)->Arg(1)->Arg(16);

// The start of every reset: twenty elements out, all given back at once, then handed out again.
void BM_PoolReturnAllAndRefill(benchmark::State& state) {
    Platform::Scene scene;
    Platform::Loop loop(scene);
    scene.AddSystem<Platform::TweenSystem>();
    Platform::Application::SetActiveScene(&scene);
    scene.GetResources().AddPrefab(
        std::make_shared<Platform::Prefab>("Coin", [](Platform::SceneObject& root) { root.AddComponent<Coin>(); }));
    PoolsManager::ResetForTests();

    constexpr int kOut = 20;
    for (int i = 0; i < kOut; ++i) PoolsManager::RetrieveElement<Coin>();
    loop.Frame(1.0f / 60.0f);

    Bench::AllocationScope scope;
    for (auto _ : state) {
        PoolsManager::ReturnAllElements();
        for (int i = 0; i < kOut; ++i) benchmark::DoNotOptimize(PoolsManager::RetrieveElement<Coin>());
    }
    scope.Report(state);
    state.SetItemsProcessed(state.iterations() * kOut);
    PoolsManager::ResetForTests();
    Platform::Application::SetActiveScene(nullptr);
}
BENCHMARK(BM_PoolReturnAllAndRefill);

}  // namespace
