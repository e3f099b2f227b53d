#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class Transform;
}

namespace Velomire {

/// Moves its object in world space towards `target` every physics step, each axis smoothed on
/// its own, and snaps it onto the player's wheel after every reset. The camera hangs below this
/// object, so its framings are offsets from the followed wheel.
class CameraFollow : public Platform::Component {
public:
    /// Follow rate on x, per second: each step closes rate × step length of the gap (clamped to
    /// all of it). 10 closes a fifth of the gap per 0.02 s step.
    float lerpX = 10.0f;
    /// Follow rate on y, per second. Lower than x keeps jumps and drops smooth. Usually 5 to 10.
    float lerpY = 10.0f;
    /// Follow rate on z, per second. Usually 10.
    float lerpZ = 10.0f;
    /// The object followed, usually the player's wheel; nothing moves while it is unset.
    Platform::Transform* target = nullptr;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFixedUpdate() override;

private:
    /// Jumps onto the player's wheel, which the reset has just put back at the start.
    void OnPostReset();
};

}  // namespace Velomire
