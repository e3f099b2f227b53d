#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class CircleCollider2D;
class ParticleSystem;
class RigidBody2D;
}  // namespace Platform

namespace Quarnix::Core {
class Base;
}

namespace Velomire {

class Character;

/// The little effects that make a wheel feel fast and heavy, on its chassis (which never turns):
/// dust kicked up behind the contact patch, more of it the faster the wheel rolls on the ground;
/// a puff of dust on landing after a flight longer than PuffFlight; for the player a sparkle
/// where each coin is picked up and a short camera shake on a hard landing. The particle systems
/// draw from generators of their own, so the effects never change a seeded run.
class RaceEffects : public Platform::Component {
public:
    /// Flights longer than this end in a puff, seconds.
    static constexpr float PuffFlight = 0.24f;
    /// Flights longer than this shake the camera, seconds; the shake is full at 1 s.
    static constexpr float HardFlight = 0.45f;
    /// Dust particles per second per m/s of speed on the ground.
    static constexpr float DustPerMetre = 1.6f;
    /// Below this speed no dust rises, m/s.
    static constexpr float DustFromSpeed = 3.0f;

    Character* character = nullptr;
    Platform::RigidBody2D* body = nullptr;
    Platform::CircleCollider2D* collider = nullptr;
    /// Kept at the contact patch, behind the wheel.
    Platform::ParticleSystem* dust = nullptr;
    Platform::ParticleSystem* puff = nullptr;
    /// The player's coin sparkle; nullptr for the opponent.
    Platform::ParticleSystem* sparkle = nullptr;
    /// Whether a hard landing shakes the camera (the player's wheel).
    bool shakesCamera = false;

    /// Particles emitted since creation, per effect (for tests and tuning).
    int GetDustCount() const { return dustEmitted; }
    int GetPuffCount() const { return puffs; }
    int GetSparkleCount() const { return sparkles; }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;

private:
    void OnTouchedGround(float flight);
    void OnCoinPickUp(Quarnix::Core::Base* coin);
    void PlaceAtContact(Platform::ParticleSystem& system) const;

    float dustOwed = 0.0f;
    int dustEmitted = 0;
    int puffs = 0;
    int sparkles = 0;
};

}  // namespace Velomire
