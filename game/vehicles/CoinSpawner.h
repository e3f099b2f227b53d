#pragma once

#include "platform/engine/Component.h"

namespace Velomire {

/// A marker for one coin: the coin is taken from the pool and put at the spawner's world position
/// and rotation. Inside a pooled road block the block asks for it each time it is handed out (the
/// block is made once, away from the track); anywhere else, such as a whole-track template made
/// afresh for every level, the spawner places its coin when it starts.
class CoinSpawner : public Platform::Component {
public:
    /// Takes a coin from the pool and places it here; it is switched on already in place.
    void Spawn();

protected:
    void OnStart() override;
};

}  // namespace Velomire
