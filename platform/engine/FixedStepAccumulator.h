#pragma once

namespace Platform {

/// Turns variable frame durations into a whole number of fixed physics steps.
/// Leftover time carries over to the next frame, so physics runs at a steady rate.
class FixedStepAccumulator {
public:
    struct Advance {
        /// Game time this frame stands for, after the cap. Seconds.
        float frameDelta = 0.0f;
        /// Physics steps to run this frame.
        int steps = 0;
    };

    /// step: physics step length (0.02 s); maxFrameDelta: the most game time one frame may take (0.333 s).
    FixedStepAccumulator(float step = 0.02f, float maxFrameDelta = 0.3333333f);

    /// Adds one frame of game time (already scaled) and says how many steps to run.
    Advance Add(float scaledFrameDelta);
    void SetStep(float step);
    void SetMaxFrameDelta(float maxFrameDelta);
    float GetStep() const { return step; }
    /// Time carried over towards the next step, in seconds.
    float GetRemainder() const { return static_cast<float>(accumulated); }
    void Reset() { accumulated = 0.0; }

private:
    float step;
    float maxFrameDelta;
    double accumulated = 0.0;
};

}  // namespace Platform
