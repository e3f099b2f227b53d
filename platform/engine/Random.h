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

}  // namespace Platform
