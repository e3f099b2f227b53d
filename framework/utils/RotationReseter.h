#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

/// Holds its object at a fixed world orientation, whatever its parents do.
class RotationReseter : public Platform::Component {
public:
    /// The world orientation to hold, Euler angles in degrees, e.g. (0, 0, 0) to stay upright.
    Platform::Vector3 rotation;

protected:
    // After every per-frame hook, so a parent turned this frame is undone before drawing, whatever
    // order the components were created in.
    void OnLateUpdate() override;
};
