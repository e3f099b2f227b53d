#include "platform/engine/FixedStepAccumulator.h"

#include <algorithm>

namespace Platform {

FixedStepAccumulator::FixedStepAccumulator(float step_, float maxFrameDelta_)
    : step(step_), maxFrameDelta(maxFrameDelta_) {}

void FixedStepAccumulator::SetStep(float s) { step = s; }
void FixedStepAccumulator::SetMaxFrameDelta(float m) { maxFrameDelta = m; }

FixedStepAccumulator::Advance FixedStepAccumulator::Add(float scaledFrameDelta) {
    Advance a;
    a.frameDelta = std::clamp(scaledFrameDelta, 0.0f, maxFrameDelta);
    accumulated += a.frameDelta;
    // A hair of tolerance keeps 1/60 s frames from drifting a step late through rounding.
    const double epsilon = 1e-7;
    while (accumulated + epsilon >= step) {
        accumulated -= step;
        ++a.steps;
    }
    if (accumulated < 0.0) accumulated = 0.0;
    return a;
}

}  // namespace Platform
