/*
 * Replaces the global operator new and delete so that each allocation request adds one to a
 * process-wide counter before it goes to the C heap. AllocationScope notes the counter when it is
 * constructed, and Report turns the growth since then into a per-iteration figure. The counter
 * covers all threads, so allocations made elsewhere in the process meanwhile count too.
 */
#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> g_allocations{0};

void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would look like exhaustion here, while operator
    // new must return a non-null pointer.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 become 32. Zero
    // stays 0, so the call below asks for one full alignment unit instead.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace Bench {

std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

AllocationScope::AllocationScope() : start(AllocationCount()) {}

void AllocationScope::Report(benchmark::State& state) const {
    double allocations = static_cast<double>(AllocationCount() - start);
    // kAvgIterations divides by the iteration count: 300 allocations over 100 iterations show as
    // 3.
    state.counters["allocs/op"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

}  // namespace Bench
