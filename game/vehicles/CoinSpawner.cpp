/*
 * Takes one coin from the pool and places it at the spawner's transform, either on request or by
 * itself at start.
 */
#include "game/vehicles/CoinSpawner.h"

#include "game/levels/LevelRoadBlock.h"
#include "game/vehicles/Coin.h"

#include "framework/pool/PoolsManager.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <functional>
#include <typeinfo>

namespace Velomire {

void CoinSpawner::Spawn() {
    using Quarnix::Pool::PoolsManager;
    if (!PoolsManager::FindPool(typeid(Coin))) {
        Platform::Refuse("CoinSpawner on '" + GetObject().GetName() + "'",
                         "it cannot place its coin: no template in the resources carries a Coin.");
        return;
    }
    const Platform::Vector3 position = GetTransform().GetPosition();
    const Platform::Quaternion rotation = GetTransform().GetRotation();
    // The lambda captures position and rotation by reference, so it must run before Spawn returns.
    PoolsManager::RetrieveElement<Coin>(std::function<void(Coin*)>([&](Coin* coin) {
        coin->SetPosition(position);
        coin->SetRotation(rotation);
    }));
}

void CoinSpawner::OnStart() {
    // Under a road block, spawning here as well would take a second coin besides the one the block
    // asks for.
    if (!GetObject().GetComponentInParent<LevelRoadBlock>()) Spawn();
}

}  // namespace Velomire
