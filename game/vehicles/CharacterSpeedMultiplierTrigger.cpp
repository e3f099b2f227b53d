/*
 * Hands a fixed speed multiplier to a wheel that enters the trigger area.
 */
#include "game/vehicles/CharacterSpeedMultiplierTrigger.h"

#include "game/vehicles/Character.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"

namespace Velomire {

void CharacterSpeedMultiplierTrigger::OnValidate() {
    if (auto* box = GetComponent<Platform::BoxCollider2D>()) box->SetTrigger(true);
}

void CharacterSpeedMultiplierTrigger::OnTriggerEnter2D(Platform::Collider2D& other) {
    // Colliders whose own object has no Character are ignored; the component is not looked for on
    // parent objects here.
    if (Character* character = other.GetObject().GetComponent<Character>()) {
        character->SetSpeedMultiplier(speedMultiplier);
    }
}

}  // namespace Velomire
