#pragma once

#include "platform/engine/Vector3.h"
#include "platform/tween/Ease.h"

namespace Velomire {

/// One camera framing: where the camera sits relative to its parent (the follow object), how it
/// is turned and how wide it sees, and how a tweened change into it runs.
struct CameraState {
    /// Camera position relative to its parent, metres. A race framing: (5.5, 4, −32).
    Platform::Vector3 localPosition;
    /// Camera rotation relative to its parent, Euler degrees; x > 0 tilts the view down.
    Platform::Vector3 localRotation;
    /// Vertical field of view, degrees, more than 0 and less than 180. Usually 45 to 60.
    float fov = 60.0f;
    /// Length of a tweened change into this framing, seconds. Usually 0.5 to 3.
    float duration = 0.0f;
    /// Curve of a tweened change into this framing.
    Platform::Ease ease = Platform::Ease::Linear;
};

}  // namespace Velomire
