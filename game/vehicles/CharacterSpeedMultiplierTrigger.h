#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// A 2D trigger area on the track that gives the player's wheel a speed multiplier when it enters
/// (a boost or a slow stretch); the opponent's pace is left to its driver. The multiplier stays
/// after the wheel leaves, until something else sets it.
/// The object carries a BoxCollider2D.
class CharacterSpeedMultiplierTrigger : public Platform::Component {
public:
    /// The speed multiplier given to a wheel that enters. Usually 0.5 to 1.5.
    float speedMultiplier = 1.0f;

    /// The authoring step: makes the box collider on this object a trigger.
    void OnValidate();

protected:
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
};

}  // namespace Velomire
