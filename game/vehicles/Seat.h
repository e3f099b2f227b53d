#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace Velomire {

class CharacterWheelScaler;

/// The rider's seat: slides between two local positions as the wheel changes size (factor
/// clamped to [0, 1]), every physics step and again after every frame's updates.
class Seat : public Platform::Component {
public:
    /// The wheel whose scale the seat follows.
    CharacterWheelScaler* scaler = nullptr;
    /// Local position at wheel scale 0, world units.
    Platform::Vector3 startPosition;
    /// Local position at wheel scale 1, world units.
    Platform::Vector3 endPosition;

protected:
    void OnCreate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    void Follow();
};

}  // namespace Velomire
