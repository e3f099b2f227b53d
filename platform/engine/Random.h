#pragma once

#include <cstdint>
#include <random>

namespace Platform {

/// The engine's one shared random generator. Seed it for repeatable runs (`--seed`).
class Random {
public:
    static void Seed(std::uint64_t seed);
    /// Uniform float in [min, max] (inclusive, like a designer expects from a range field).
    static float Range(float min, float max);
    /// Uniform int in [min, max) — max is exclusive, so Range(0, count) is an index.
    static int Range(int min, int max);
    /// Uniform float in [0, 1].
    static float Value();
    static std::mt19937_64& Generator();
};

/// One step of the xorshift32 generator (shifts 13, 17, 5): cheap, and the same numbers on every
/// machine, for noise and decoration that must not move the numbers the shared generator draws.
/// `state` must not be 0; gives the new state.
constexpr std::uint32_t XorShift32(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace Platform
