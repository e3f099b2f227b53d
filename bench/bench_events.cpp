#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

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
    void OnCoinPickUp(Quarnix::Core::Base* coin) {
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
        Events::CoinPickUp += Callback<Quarnix::Core::Base*>::Bind<&Listener::OnCoinPickUp>(&l);
    }
    alignas(std::max_align_t) static unsigned char coinStorage[16];
    auto* coin = reinterpret_cast<Quarnix::Core::Base*>(coinStorage);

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

// A press finding its image on a canvas the size of the race screen's: a full-screen touchpad,
// a row of plates with badges, buttons with their visuals, one of them scaled and one turned.
void BM_PressHitTestsARaceSizedCanvas(benchmark::State& state) {
    using namespace Platform;
    Scene scene;
    EventSystem& events = scene.AddSystem<EventSystem>(scene);
    SceneObject& root = scene.CreateObject("Canvas");
    root.AddComponent<Canvas>().SetScreenSize({540.0f, 960.0f});
    auto element = [&](SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size) -> SceneObject& {
        SceneObject& o = scene.CreateObject("Element", &parent);
        RectTransform& r = o.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.SetAnchoredPosition(position);
        r.SetSizeDelta(size);
        o.AddComponent<Image>();
        return o;
    };
    SceneObject& pad = element(root, {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    for (int i = 0; i < 4; ++i) {
        SceneObject& plate =
            element(root, {0.5f, 1.0f}, {-400.0f + 260.0f * static_cast<float>(i), -150.0f}, {220.0f, 100.0f});
        element(plate, {0.0f, 0.5f}, {30.0f, 0.0f}, {50.0f, 50.0f}).GetComponent<Image>()->SetRaycastTarget(false);
    }
    for (int i = 0; i < 3; ++i) {
        SceneObject& button =
            element(root, {0.5f, 0.0f}, {-350.0f + 350.0f * static_cast<float>(i), 300.0f}, {300.0f, 160.0f});
        SceneObject& visual = element(button, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 160.0f});
        visual.GetComponent<Image>()->SetRaycastTarget(false);
        if (i == 1) button.GetTransform().SetLocalScale({0.9f, 0.9f, 1.0f});
        if (i == 2) button.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    }
    benchmark::DoNotOptimize(&pad);
    // Presses on a plate, a button, the turned button and the touchpad, in turn.
    const Vector2 points[4] = {{70.0f, 885.0f}, {270.0f, 150.0f}, {445.0f, 150.0f}, {270.0f, 480.0f}};
    int next = 0;
    events.Raycast(points[0]);

    Bench::AllocationScope scope;
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.Raycast(points[next]));
        next = (next + 1) & 3;
    }
    scope.Report(state);
}
BENCHMARK(BM_PressHitTestsARaceSizedCanvas);

}  // namespace
