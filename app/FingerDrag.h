#pragma once

namespace Platform {
class Scene;
}

namespace Velomire::App {

/// How far a finger drags to change the player's wheel, for the bots and scripted sessions that
/// steer it like a hand on the glass.
class FingerDrag {
public:
    /// The most a finger changes the wheel scale in one frame: 0.04, so crossing the whole range
    /// takes 25 frames (about 0.4 s at 60 Hz).
    static constexpr float kMaxScalePerFrame = 0.04f;

    /// Screen pixels of upward drag that grow the player's wheel across its whole range (scale 0
    /// to 1) on the screen the scene's touchpad lies on: 320 on a 540×960 window. 0 when the scene
    /// has no drag input or no player wheel.
    static float ScreenPixelsPerWholeRange(Platform::Scene& scene);
    /// The vertical drag in screen pixels (up positive) that changes the wheel scale by
    /// `scaleChange`, at most kMaxScalePerFrame's worth either way; 0 without drag input.
    static float ScreenPixelsFor(Platform::Scene& scene, float scaleChange);
};

}  // namespace Velomire::App
