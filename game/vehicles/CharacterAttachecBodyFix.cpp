/*
 * Zeroes a rigid body's angular and linear velocity on each reset event, leaving its position
 * alone; the body is looked up once at creation, and without one the handler returns at once.
 */
#include "game/vehicles/CharacterAttachecBodyFix.h"

#include "framework/events/Events.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void CharacterAttachecBodyFix::OnCreate() {
    body = GetComponent<Platform::RigidBody2D>();
    if (!body) {
        Platform::Refuse("CharacterAttachecBodyFix on '" + GetObject().GetName() + "'",
                         "it needs a RigidBody2D on its own object; nothing is calmed at a reset.");
    }
    // Also reached when the body is missing, so the unsubscribe in OnDestroy has its match.
    Events::Reset += Callback<>::Bind<&CharacterAttachecBodyFix::OnReset>(this);
}

void CharacterAttachecBodyFix::OnDestroy() {
    Events::Reset -= Callback<>::Bind<&CharacterAttachecBodyFix::OnReset>(this);
}

void CharacterAttachecBodyFix::OnReset() {
    if (!body) return;
    body->SetAngularVelocity(0.0f);
    body->SetLinearVelocity({0.0f, 0.0f});
}

}  // namespace Velomire
