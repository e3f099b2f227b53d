#pragma once

namespace Platform {

/// The clocks of one scene. The loop writes them; components read them.
struct Time {
    /// Game time of this frame in seconds, scaled by timeScale and capped at maximumDeltaTime.
    float deltaTime = 0.0f;
    /// Real time of this frame in seconds, not scaled. Usually 1/60.
    float unscaledDeltaTime = 0.0f;
    /// Length of one physics step in seconds. 0.02 in this game.
    float fixedDeltaTime = 0.02f;
    /// Most game time one frame may advance, in seconds; longer frames are cut to this.
    float maximumDeltaTime = 0.3333333f;
    /// Global time scale: 0 freezes game time, 1 is normal speed.
    float timeScale = 1.0f;
    /// Game seconds since the scene started.
    double time = 0.0;
    /// Real seconds since the scene started.
    double unscaledTime = 0.0;
    /// Game seconds of physics simulated since the scene started.
    double fixedTime = 0.0;
    /// Frames run so far.
    long long frameCount = 0;
    /// Physics steps run so far.
    long long fixedStepCount = 0;
    /// True while physics-step hooks run.
    bool inFixedStep = false;
    /// Physics steps the current frame runs (0 in a frame too short for one). Usually 0 or 1 at 60 Hz.
    int fixedStepsInFrame = 0;
    /// Which of them is running, from 0; meaningful while inFixedStep.
    int fixedStepInFrame = 0;
};

}  // namespace Platform
