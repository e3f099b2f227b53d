/*
 * Passes a collision on to the wheel only when the other object carries a Character and that
 * Character is the published player, so the opponent's wheel changes nothing here.
 */
#include "game/vehicles/FinishCoinCollectTileCollider.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/Collision2D.h"

namespace Velomire {

void FinishCoinCollectTileCollider::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    if (!collision.otherObject) return;
    Character* character = collision.otherObject->GetComponent<Character>();
    if (character && character == PlayerManager::GetPlayer()) character->OnTouchedFinishCoinCollectTileCollider();
}

}  // namespace Velomire
