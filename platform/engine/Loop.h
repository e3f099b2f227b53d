#pragma once

#include "platform/engine/FixedStepAccumulator.h"

namespace Platform {

class Scene;
struct Time;

/// One frame of the game, in the order everything relies on:
/// systems' FrameBegin (UI input) → starts → physics steps (physics-step hooks, then each system's PhysicsStep:
/// physics-clock tweens, the Box2D step, contact callbacks) → per-frame hooks → routines → systems' FrameUpdate (frame
/// tweens, UI) → late hooks → IK pass → systems' LateFrame → end-of-frame destruction. The scene's StepObserver, when
/// set, hears where each physics step begins and ends.
class Loop {
public:
    explicit Loop(Scene& scene);

    /// Runs one frame that took `unscaledDt` seconds of real time (headless: a fixed 1/60).
    void Frame(float unscaledDt);
    /// Physics steps run by the last frame.
    int LastStepCount() const { return lastSteps; }
    FixedStepAccumulator& GetAccumulator() { return accumulator; }

private:
    /// Physics step `step` (from 0) of this frame: physics-step hooks, each system's PhysicsStep,
    /// clocks, starts it caused.
    void PhysicsStep(Time& time, int step);

    Scene& scene;
    FixedStepAccumulator accumulator;
    int lastSteps = 0;
};

}  // namespace Platform
