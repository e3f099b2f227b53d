/*
 * Drives a wheel's dust, landing puffs, coin sparkles and camera shake. Dust is worked out every
 * frame from the body's forward speed, while the other effects answer the touch-down and coin
 * events subscribed at creation. Each particle system is moved to its spot just before it emits.
 */
#include "game/vehicles/RaceEffects.h"

#include "game/camera/CameraShake.h"
#include "game/camera/MainCamera.h"
#include "game/flow/GameManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterGroundDetector.h"

#include "framework/core/Base.h"
#include "framework/events/Events.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace Velomire {

void RaceEffects::OnCreate() {
    if (character) character->onTouchedGround += Quarnix::Callback<float>::Bind<&RaceEffects::OnTouchedGround>(this);
    if (sparkle)
        Quarnix::Events::CoinPickUp += Quarnix::Callback<Quarnix::Core::Base*>::Bind<&RaceEffects::OnCoinPickUp>(this);
}

// Uses the same conditions as OnCreate, so character and sparkle must keep their values in between
// for each subscription to be matched by its removal.
void RaceEffects::OnDestroy() {
    if (character) character->onTouchedGround -= Quarnix::Callback<float>::Bind<&RaceEffects::OnTouchedGround>(this);
    if (sparkle)
        Quarnix::Events::CoinPickUp -= Quarnix::Callback<Quarnix::Core::Base*>::Bind<&RaceEffects::OnCoinPickUp>(this);
}

void RaceEffects::PlaceAtContact(Platform::ParticleSystem& system) const {
    // With radius 0.4 and centre (10, 1, 0), the system lands at (9.88, 0.62, -0.25): behind the
    // centre and just above the wheel's lowest point.
    const float radius = collider ? collider->GetRadius() : 0.5f;
    const Platform::Vector3 centre = character ? character->GetTransform().GetPosition() : GetTransform().GetPosition();
    // A little in front of the wheel's lane, so the dust shows against the tire.
    system.GetTransform().SetPosition({centre.x - radius * 0.3f, centre.y - radius * 0.95f, centre.z - 0.25f});
}

void RaceEffects::OnUpdate() {
    if (!dust || !body || !character) return;
    const bool grounded = character->GetGroundDetector() && character->GetGroundDetector()->IsTouching();
    const float speed = body->GetLinearVelocity().x;
    if (!grounded || speed < DustFromSpeed) {
        // Drops the unpaid fraction, so a new stretch of rolling starts from zero.
        dustOwed = 0.0f;
        return;
    }
    // Whole particles are emitted and the fraction is carried over, which keeps the rate
    // independent of frame length. At 8 m/s, 8 particles are due per second; with 0.02 s frames
    // that is 0.16 a frame, so the seventh reaches 1.12, emits one and keeps 0.12.
    dustOwed += (speed - DustFromSpeed) * DustPerMetre * GetScene().GetTime().deltaTime;
    const int count = static_cast<int>(dustOwed);
    if (count <= 0) return;
    dustOwed -= static_cast<float>(count);
    PlaceAtContact(*dust);
    dust->Emit(count);
    dustEmitted += count;
}

void RaceEffects::OnTouchedGround(float flight) {
    // Written as a negation so that a NaN flight is rejected too.
    if (!(flight > PuffFlight)) return;
    if (puff) {
        PlaceAtContact(*puff);
        // A 0.5 s flight gives 16 particles; the cap of 28 is reached at 1.25 s.
        puff->Emit(std::clamp(static_cast<int>(8.0f + flight * 16.0f), 8, 28));
        ++puffs;
    }
    if (shakesCamera && flight > HardFlight) {
        if (MainCamera* main = MainCamera::GetInstance()) {
            if (auto* shake = main->GetObject().GetComponent<CameraShake>()) {
                // A 0.6 s flight works out at about 0.27 and is raised to 0.35; 0.8 s gives about
                // 0.64.
                shake->Kick(std::clamp((flight - HardFlight) / (1.0f - HardFlight), 0.35f, 1.0f));
            }
        }
    }
}

void RaceEffects::OnCoinPickUp(Quarnix::Core::Base* coin) {
    if (!sparkle || !coin) return;
    sparkle->GetTransform().SetPosition(coin->GetTransform().GetPosition() + Platform::Vector3{0.0f, 0.0f, -0.3f});
    sparkle->Emit(12);
    ++sparkles;
}

}  // namespace Velomire
