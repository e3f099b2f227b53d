#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// A 2D trigger area on the track that switches the motor of every wheel entering it on or off.
/// During the race a wheel's motor follows its ground contact again at the next physics step, so
/// there the flag lasts one step; in the other states it lasts until the next change.
/// The object carries a BoxCollider2D.
class CharacterUseMotorTrigger : public Platform::Component {
public:
    /// The motor flag given to a wheel that enters.
    bool useMotor = false;

    /// The authoring step: makes the box collider on this object a trigger.
    void OnValidate();

protected:
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
};

}  // namespace Velomire
