#pragma once

#include "framework/core/Base.h"

namespace Velomire {

/// The solid part of a finish tile: every new collision of the player's wheel with it switches
/// the wheel's motor on at speed multiplier 0, so the motor brakes the wheel on the tiles.
class FinishCoinCollectTileCollider : public Quarnix::Core::Base {
protected:
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
};

}  // namespace Velomire
