#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class RigidBody2D;
}

namespace Velomire {

/// Calms a further 2D body of a wheel's rig at every Reset: both velocities to zero, position kept.
class CharacterAttachecBodyFix : public Platform::Component {
protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnReset();

    Platform::RigidBody2D* body = nullptr;
};

}  // namespace Velomire
