#pragma once

#include "game/camera/CameraState.h"

#include "platform/engine/Component.h"

namespace Velomire {

/// A 2D trigger area on the track that tweens the camera into its own framing the first time a
/// body of any kind enters it in a level attempt (the opponent counts as much as the player).
/// The object carries a trigger collider; the collision layers decide which bodies can reach it.
class CameraTrigger : public Platform::Component {
public:
    /// Framing to tween to when the area is entered.
    CameraState cameraState;
    /// Whether the area has fired since the last reset.
    bool isEntered = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;

private:
    void OnReset();
};

}  // namespace Velomire
