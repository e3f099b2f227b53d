/*
 * Sets the motor flag of a wheel that enters the trigger area.
 */
#include "game/vehicles/CharacterUseMotorTrigger.h"

#include "game/vehicles/Character.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"

namespace Velomire {

void CharacterUseMotorTrigger::OnValidate() {
    if (auto* box = GetComponent<Platform::BoxCollider2D>()) box->SetTrigger(true);
}

// Acts on entry only, so a wheel staying inside is not switched again until it re-enters.
void CharacterUseMotorTrigger::OnTriggerEnter2D(Platform::Collider2D& other) {
    if (Character* character = other.GetObject().GetComponent<Character>()) character->SetUseMotor(useMotor);
}

}  // namespace Velomire
