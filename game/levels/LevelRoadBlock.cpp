#include "game/levels/LevelRoadBlock.h"

#include "game/vehicles/CoinSpawner.h"

#include "platform/engine/SceneObject.h"

namespace Velomire {

void LevelRoadBlock::OnRetrieved() {
    PoolableElement::OnRetrieved();
    // The pool makes a block once and hands it out many times, and the block is placed before it
    // is switched on, so its spawners are asked here rather than when they are created.
    std::vector<CoinSpawner*> spawners;
    GetObject().GetComponentsInChildren(spawners);
    for (CoinSpawner* spawner : spawners) spawner->Spawn();
}

}  // namespace Velomire
