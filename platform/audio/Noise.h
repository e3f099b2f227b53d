#pragma once

#include "platform/engine/Random.h"

#include <cstdint>

namespace Platform {

/// One sample of white noise, -1..1, from the xorshift32 generator's `state` (not 0): the same
/// numbers on every machine, so a synthesised sound is the same every time it is made.
inline float WhiteNoise(std::uint32_t& state) { return static_cast<float>(XorShift32(state)) / 2147483648.0f - 1.0f; }

}  // namespace Platform
