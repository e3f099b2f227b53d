#include "platform/tween/TweenEngine.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Platform::Ease;
using Platform::Sequence;
using Platform::TweenEngine;
using Platform::UpdateClock;

constexpr float Frame = 1.0f / 60.0f;

// The game's steady state: a screen full of running interface tweens, one frame per iteration.
void BM_Update500FloatTweens(benchmark::State& state) {
    TweenEngine engine;
    engine.SetCapacity(500, 100);
    std::vector<float> values(500, 0.0f);
    for (float& v : values) {
        engine.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.75f).SetEase(Ease::OutQuad).SetLoops(-1);
    }
    engine.Update(UpdateClock::ScaledFrame, 0.0f);

    Bench::AllocationScope scope;
    for (auto _ : state) {
        engine.Update(UpdateClock::ScaledFrame, Frame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    scope.Report(state);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(BM_Update500FloatTweens);

// A component's typical sequence (tween, wait, callback) built and then killed with completion,
// which also runs it: start value read, end value written, callback, OnComplete, OnKill.
void BM_CreateAndKillThreeElementSequence(benchmark::State& state) {
    TweenEngine engine;
    engine.SetCapacity(500, 100);
    float value = 0.0f;
    int callbacks = 0;

    Bench::AllocationScope scope;
    for (auto _ : state) {
        Sequence s = engine.CreateSequence()
                         .Append(engine.To([&value] { return value; }, [&value](float x) { value = x; }, 1.0f, 0.3f))
                         .AppendInterval(0.1f)
                         .AppendCallback([&callbacks] { ++callbacks; })
                         .SetId("press")
                         .OnKill([&callbacks] { ++callbacks; });
        s.Kill(true);
        value = 0.0f;
    }
    scope.Report(state);
    benchmark::DoNotOptimize(callbacks);
}
BENCHMARK(BM_CreateAndKillThreeElementSequence);

}  // namespace
