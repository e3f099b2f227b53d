#pragma once

#include "platform/engine/SceneSystem.h"
#include "platform/tween/TweenEngine.h"

namespace Platform {

/// Puts a scene's TweenEngine on the loop: physics-clock tweens once per physics step (before the
/// physics world steps, as it was added first), frame tweens after the per-frame hooks.
class TweenSystem : public SceneSystem {
public:
    TweenEngine& GetEngine() { return engine; }

    void PhysicsStep(float dt) override { engine.Update(UpdateClock::PhysicsStep, dt); }
    void FrameUpdate(float scaledDt, float unscaledDt) override {
        engine.Update(UpdateClock::ScaledFrame, scaledDt);
        engine.Update(UpdateClock::UnscaledFrame, unscaledDt);
    }

private:
    TweenEngine engine;
};

}  // namespace Platform
