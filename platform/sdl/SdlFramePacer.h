#pragma once

#include <cstdint>

namespace Platform {

/// Measures real frame time for the window loop and holds frames to the application's target
/// frame rate where vsync does not (no vsync, Xvfb, a faster display).
class SdlFramePacer {
public:
    SdlFramePacer();

    /// Waits until 1 / targetFps seconds have passed since the previous call (no wait for
    /// targetFps ≤ 0, "as fast as possible"), then returns the real seconds since the previous call
    /// (the first call: since construction). Usually 1/60.
    float NextFrame(int targetFps);

private:
    std::uint64_t frequency;
    std::uint64_t last;
};

}  // namespace Platform
