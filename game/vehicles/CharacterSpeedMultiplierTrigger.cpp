#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/OpponentManager.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"

namespace Velomire {

void CharacterSpeedMultiplierTrigger::OnValidate() {
    if (auto* box = GetComponent<Platform::BoxCollider2D>()) box->SetTrigger(true);
}

void CharacterSpeedMultiplierTrigger::OnTriggerEnter2D(Platform::Collider2D& other) {
    Character* character = other.GetObject().GetComponent<Character>();
    // The opponent's pace belongs to its driver, which eases it smoothly; a patch that reset it
    // would make the rival lurch for no reason the player can see.
    if (!character || character == OpponentManager::GetOpponent()) return;
    character->SetSpeedMultiplier(speedMultiplier);
}

}  // namespace Velomire
