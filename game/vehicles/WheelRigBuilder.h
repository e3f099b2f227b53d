#pragma once

#include "game/vehicles/CharacterWheelScaler.h"

#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"

#include <memory>
#include <string>

namespace Platform {
class CircleCollider2D;
class PhysicsMaterial2D;
class RigidBody2D;
class Scene;
class SceneObject;
class SkinnedMeshRenderer;
class SphereCollider3D;
class TireWorldSpaceBehaviour2D;
class WheelJoint2D;
struct ContentReadContext;
}  // namespace Platform

namespace Velomire {

class Character;
class CharacterAttachecBodyFix;
class CharacterGroundDetector;
class Frame;
class Person;
class RaceEffects;
class Seat;

/// Builds one complete racing wheel, the player's or the opponent's, the way the scene would have
/// saved it: the wheel body on the "Wheel" layer (wheels never collide with each other, so the
/// layer pair is switched off in the world), its circle collider, a light fixed-rotation chassis
/// (a child, so placing the wheel places the rig) holding it on a motorised wheel joint, the
/// scaler, ground detector, character, soft tire and the morphing wheel mesh; for the player also
/// the 3D sphere the coins recognise; and the presentation rig: frame, seat and rider with legs
/// that keep their feet on the pedals. The scene needs TweenSystem, PhysicsWorld2D,
/// TriggerSystem3D and AnimatorSystem.
class WheelRigBuilder {
public:
    enum class Role { Player, Opponent };

    /// The values a content file gives one wheel.
    struct Values {
        /// The player's wheel carries the coin catcher and races in lane z = 0; the opponent's in z = 1.
        Role role = Role::Player;
        /// Name of the wheel's root object; empty: "PlayerWheel" or "OpponentWheel".
        std::string name;
        /// The wheel at scale 0 (small).
        CharacterWheelScaler::Settings startState;
        /// The wheel at scale 1 (big).
        CharacterWheelScaler::Settings endState;
        /// Scale change per unit of vertical input. Usually 0.002.
        float scaleLerp = 0.0f;
        /// Rate per second at which the motor slows to a lower target. Usually 2.
        float speedDecreaseLerp = 0.0f;
        /// Initial speed multiplier. Usually 1.
        float speedMutliplier = 1.0f;
        /// Friction and bounciness the scaler writes: pass one material to both wheels to share
        /// it, or nullptr for a material of this wheel's own.
        std::shared_ptr<Platform::PhysicsMaterial2D> material;
        /// Mass per area of the wheel, kg/m². Usually 1.
        float wheelDensity = 1.0f;
        /// Mass of the chassis, kg; light, so it barely loads the suspension. Usually 0.3.
        float chassisMass = 0.3f;
        /// Suspension spring frequency, Hz (0 rigid). Usually 8.
        float suspensionFrequency = 8.0f;
        /// Suspension damping ratio, 0 to 1. Usually 0.7.
        float suspensionDampingRatio = 0.7f;
        /// Radius of the player's coin catcher sphere, world units; 0: halfway between the two
        /// collider radii.
        float coinCatcherRadius = 0.0f;
        /// World offset of the frame from the wheel centre; negative z is towards the camera.
        Platform::Vector3 frameOffset{0.0f, 0.0f, -0.3f};
        /// Height of the seat above the top of the wheel, world units.
        float seatHeight = 0.25f;
        /// Colour of the tire mesh.
        Platform::Color wheelColor{0.15f, 0.15f, 0.18f, 1.0f};
        /// Colour of the frame.
        Platform::Color frameColor{0.85f, 0.2f, 0.2f, 1.0f};
        /// Colour of the seat.
        Platform::Color seatColor{0.1f, 0.1f, 0.1f, 1.0f};
        /// Colour of the rider.
        Platform::Color riderColor{0.2f, 0.45f, 0.9f, 1.0f};
    };

    /// What was built, for whoever wires the drivers.
    struct Rig {
        /// The wheel object (everything else is on it or below it); nullptr when nothing was built.
        Platform::SceneObject* root = nullptr;
        /// The parts on the wheel object.
        Character* character = nullptr;
        /// The wheel's scaler.
        CharacterWheelScaler* scaler = nullptr;
        /// The wheel's ground detector.
        CharacterGroundDetector* groundDetector = nullptr;
        /// The wheel's dynamic body (a bullet).
        Platform::RigidBody2D* body = nullptr;
        /// The wheel's circle, sized by the scaler.
        Platform::CircleCollider2D* collider = nullptr;
        /// The motorised joint to the chassis.
        Platform::WheelJoint2D* joint = nullptr;
        /// The soft tire's ground probe.
        Platform::TireWorldSpaceBehaviour2D* tire = nullptr;
        /// The wheel mesh; blend shape 0 turns the small wheel into the big one.
        Platform::SkinnedMeshRenderer* wheelRenderer = nullptr;
        /// The player's coin catcher; nullptr for the opponent.
        Platform::SphereCollider3D* coinCatcher = nullptr;
        /// The chassis object, a child of the wheel object.
        Platform::SceneObject* chassis = nullptr;
        /// The chassis body: light, fixed rotation.
        Platform::RigidBody2D* chassisBody = nullptr;
        /// Calms the chassis at every reset.
        CharacterAttachecBodyFix* chassisFix = nullptr;
        /// The presentation rig: frame, seat and rider.
        Frame* frame = nullptr;
        /// The seat on the frame.
        Seat* seat = nullptr;
        /// The rider on the seat.
        Person* person = nullptr;
        /// Dust, landing puffs, coin sparkles and the hard-landing shake.
        RaceEffects* effects = nullptr;
    };

    WheelRigBuilder() = delete;

    /// Checks the values, reporting each problem as `field: what is wrong (expected ...)` in
    /// `context`; true when there is none. `fixedDeltaTime` is the physics step, seconds.
    static bool Validate(const Values& values, Platform::ContentReadContext& context, float fixedDeltaTime = 0.02f);
    /// Builds the wheel at the start of its lane (player z = 0, opponent z = 1), under `parent`
    /// or at the scene root. Values with problems build nothing: every problem is logged as an
    /// error and the rig comes back empty (root nullptr).
    static Rig Build(Platform::Scene& scene, const Values& values, Platform::SceneObject* parent = nullptr);
};

}  // namespace Velomire
