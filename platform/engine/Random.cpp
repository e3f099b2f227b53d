#include "platform/engine/Random.h"

namespace Platform {

namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{0x5eed5eedULL};
    return engine;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

float Random::Value() {
    // 24 random bits give every float in [0, 1] on an even grid, both ends included.
    constexpr std::uint64_t kSteps = (1u << 24);
    return static_cast<float>(Engine()() % (kSteps + 1)) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return min + static_cast<int>(Engine()() % span);
}

std::mt19937_64& Random::Generator() { return Engine(); }

}  // namespace Platform
