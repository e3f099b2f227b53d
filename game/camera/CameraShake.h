#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace Velomire {

/// A short, small shake of the camera, for a hard landing: after every frame's updates it nudges
/// the camera's local position by a decaying wobble, and takes the nudge back before the next
/// one, so the framings and their tweens stay where they are. Nothing shakes before the race is
/// on (never during the countdown).
class CameraShake : public Platform::Component {
public:
    /// Seconds a shake lasts. Usually 0.25.
    float duration = 0.25f;
    /// Largest nudge of a full-strength shake, metres. Usually 0.12.
    float amplitude = 0.12f;

    /// Starts a shake of `strength` (0 to 1, clamped); a stronger one replaces a weaker one.
    /// Ignored while the race is not on.
    void Kick(float strength);
    /// The nudge applied this frame, metres (zero when still).
    Platform::Vector3 GetOffset() const { return applied; }

protected:
    void OnLateUpdate() override;
    void OnDisable() override;

private:
    void TakeBack();

    float left = 0.0f;
    float strength = 0.0f;
    float phase = 0.0f;
    Platform::Vector3 applied;
    Platform::Vector3 written;
};

}  // namespace Velomire
