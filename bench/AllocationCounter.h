#pragma once

#include <cstdint>

namespace benchmark {
class State;
}

namespace Bench {

/// Heap allocations made by this process since it started (every global operator new).
std::uint64_t AllocationCount();

/// Counts the allocations made while a benchmark's timed loop runs and reports them per
/// iteration as the counter "allocs/op". Construct it right before the loop, call Report after.
class AllocationScope {
public:
    AllocationScope();
    void Report(benchmark::State& state) const;

private:
    std::uint64_t start;
};

}  // namespace Bench
