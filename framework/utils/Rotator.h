#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace Quarnix::Utils {

/// Spins its object at a constant rate on game time, so it stops while the time scale is 0.
class Rotator : public Platform::Component {
public:
    /// Rotate about the object's own axes (true) or the world axes (false).
    bool isLocal = false;
    /// Degrees per second about x, y and z. Usually a few tens about one axis, e.g. (0, 0, 90).
    Platform::Vector3 angularVelocity;

protected:
    void OnUpdate() override;
};

}  // namespace Quarnix::Utils
