#include "framework/events/Events.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using Quarnix::Callback;
using Quarnix::Events;

/// A listener doing the least a real one does: touch its own state.
struct Listener {
    int raises = 0;
    int coins = 0;

    void OnRaised() { benchmark::DoNotOptimize(++raises); }
    void OnCoinPickUp(Velomire::Coin* coin) {
        benchmark::DoNotOptimize(coin);
        ++coins;
    }
};

constexpr int kListeners = 12;

void BM_RaiseWithTwelveListeners(benchmark::State& state) {
    Events::ClearAllForTests();
    std::array<Listener, kListeners> listeners{};
    for (Listener& l : listeners) Events::GameStarted += Callback<>::Bind<&Listener::OnRaised>(&l);

    Bench::AllocationScope scope;
    for (auto _ : state) {
        Events::GameStarted.Call();
    }
    scope.Report(state);
    benchmark::DoNotOptimize(listeners);
    Events::ClearAllForTests();
}
BENCHMARK(BM_RaiseWithTwelveListeners);

void BM_RaisePayloadWithTwelveListeners(benchmark::State& state) {
    Events::ClearAllForTests();
    std::array<Listener, kListeners> listeners{};
    for (Listener& l : listeners) {
        Events::CoinPickUp += Callback<Velomire::Coin*>::Bind<&Listener::OnCoinPickUp>(&l);
    }
    alignas(std::max_align_t) static unsigned char coinStorage[16];
    auto* coin = reinterpret_cast<Velomire::Coin*>(coinStorage);

    Bench::AllocationScope scope;
    for (auto _ : state) {
        Events::CoinPickUp.Call(coin);
    }
    scope.Report(state);
    benchmark::DoNotOptimize(listeners);
    Events::ClearAllForTests();
}
BENCHMARK(BM_RaisePayloadWithTwelveListeners);

// A listener that removes itself and subscribes again each raise: the marked-entry path, and the
// compaction after the raise, must not allocate either.
struct Churner {
    void OnRaised() {
        Events::GameStarted -= Callback<>::Bind<&Churner::OnRaised>(this);
        Events::GameStarted += Callback<>::Bind<&Churner::OnRaised>(this);
    }
};

void BM_RaiseWhileAListenerResubscribes(benchmark::State& state) {
    Events::ClearAllForTests();
    std::array<Listener, kListeners - 1> listeners{};
    Churner churner;
    for (Listener& l : listeners) Events::GameStarted += Callback<>::Bind<&Listener::OnRaised>(&l);
    Events::GameStarted += Callback<>::Bind<&Churner::OnRaised>(&churner);
    // One raise first, so the list has grown to its working capacity.
    Events::GameStarted.Call();

    Bench::AllocationScope scope;
    for (auto _ : state) {
        Events::GameStarted.Call();
    }
    scope.Report(state);
    benchmark::DoNotOptimize(listeners);
    Events::ClearAllForTests();
}
BENCHMARK(BM_RaiseWhileAListenerResubscribes);

}  // namespace
