#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

#include <vector>

class b2Body;

namespace Platform {

class Collider2D;
class PhysicsWorld2D;

/// A 2D rigid body. The Box2D body is made when the component is created, at the object's world pose
/// (x, y and the rotation about z), switched on and off with the component and its object, and
/// destroyed with it. Colliders on this object and on descendants without a body of their own attach
/// to it; their density gives its mass unless a mass is set. Setting the object's transform (or an
/// ancestor's) from code teleports the body, keeping its velocity. Switching it off ends its contacts at
/// once and their exit hooks run before SetEnabled / SetActive returns.
class RigidBody2D : public Component {
public:
    enum class BodyType {
        /// Moved by forces, gravity and contacts.
        Dynamic,
        /// Moved only by its velocity; pushes dynamic bodies, ignores everything else.
        Kinematic,
        /// Never moves.
        Static,
    };

    enum class ForceMode {
        /// Newtons (N·m for torque), applied over the next step.
        Force,
        /// Newton-seconds (N·m·s for torque), an instant change of momentum.
        Impulse,
    };

    struct Def {
        BodyType type = BodyType::Dynamic;
        /// Multiplies the world's gravity for this body. Usually 1.
        float gravityScale = 1.0f;
        /// Linear velocity damping, 1/s. Usually 0.
        float linearDamping = 0.0f;
        /// Angular velocity damping, 1/s. Usually 0.
        float angularDamping = 0.0f;
        /// Never rotates (a chassis that must not be spun by the wheel motor's reaction).
        bool fixedRotation = false;
        /// Continuous collision against dynamic bodies too, for small fast bodies.
        bool bullet = false;
        /// May fall asleep when at rest. Usually true.
        bool allowSleep = true;
        /// Mass in kg; 0 takes it from the colliders' density and area (1 kg with no collider).
        float mass = 0.0f;
    };

    RigidBody2D();
    explicit RigidBody2D(const Def& def);
    ~RigidBody2D() override;

    /// Dynamic, kinematic or static. Usually Dynamic.
    BodyType GetBodyType() const { return def.type; }
    /// Changes the body type; ends the body's contacts at once (they re-form at the next step).
    void SetBodyType(BodyType type);
    /// True for a kinematic body.
    bool IsKinematic() const { return def.type == BodyType::Kinematic; }
    /// true: kinematic (moved only by code); false: dynamic.
    void SetKinematic(bool kinematic);

    /// Mass in kg. Usually 1 to 20 for a wheel.
    float GetMass() const;
    /// Fixes the mass in kg (scaling the rotational inertia to match); 0 returns to density-based mass.
    void SetMass(float kg);
    /// Multiplies world gravity. Usually 1.
    float GetGravityScale() const { return def.gravityScale; }
    /// Sets the gravity multiplier; 0 floats, 1 falls normally.
    void SetGravityScale(float scale);
    /// Linear damping, 1/s.
    float GetLinearDamping() const { return def.linearDamping; }
    /// Sets linear damping, 1/s (0 or more).
    void SetLinearDamping(float damping);
    /// Angular damping, 1/s.
    float GetAngularDamping() const { return def.angularDamping; }
    /// Sets angular damping, 1/s (0 or more).
    void SetAngularDamping(float damping);
    /// The body never rotates.
    bool IsFixedRotation() const { return def.fixedRotation; }
    /// Stops or allows rotation; the mass data is recomputed.
    void SetFixedRotation(bool fixed);
    /// Continuous collision also against dynamic bodies.
    bool IsBullet() const { return def.bullet; }
    /// Marks a small fast body that must not tunnel through loose pieces.
    void SetBullet(bool bullet);

    /// Velocity of the body's origin in m/s. A racing wheel: around (15, 0).
    Vector2 GetLinearVelocity() const;
    /// Sets the velocity of the body's origin, m/s; before creation it is kept for the new body.
    void SetLinearVelocity(Vector2 velocity);
    /// Angular velocity in degrees per second, counter-clockwise positive (a wheel rolling towards +x
    /// turns clockwise: negative).
    float GetAngularVelocity() const;
    /// Sets the spin in degrees per second, counter-clockwise positive.
    void SetAngularVelocity(float degreesPerSecond);
    /// Velocity of a world point moving with the body, m/s.
    Vector2 GetPointVelocity(Vector2 worldPoint) const;

    /// Pushes at the centre of mass (see ForceMode for units); wakes the body.
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    /// Pushes at a world point, which also turns the body; wakes it.
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode = ForceMode::Force);
    /// Turns the body, counter-clockwise positive (see ForceMode for units); wakes it.
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    /// Body position in world units (the object's x and y after the last step).
    Vector2 GetPosition() const;
    /// Body rotation about z in degrees, counter-clockwise positive.
    float GetRotation() const;
    /// Centre of mass in world units.
    Vector2 GetWorldCenterOfMass() const;

    /// False once the body has come to rest and Box2D stopped simulating it.
    bool IsAwake() const;
    /// Makes a sleeping body simulate again.
    void WakeUp();
    /// The Box2D body exists and is switched on.
    bool IsSimulated() const;

    /// Appends every collider touching one of this body's colliders (triggers only when asked); returns
    /// how many were appended. Reserve `out` to keep it allocation-free.
    int GetContacts(std::vector<Collider2D*>& out, bool includeTriggers = false) const;
    /// One of this body's colliders touches a solid collider on a layer in `layerMask`.
    bool IsTouchingLayers(unsigned layerMask = 0xFFFFFFFFu) const;
    /// The colliders attached to this body.
    const std::vector<Collider2D*>& GetAttachedColliders() const { return colliders; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformSetByCode() override;

private:
    friend class Collider2D;
    friend class PhysicsWorld2D;
    friend class WheelJoint2D;

    b2Body* GetB2Body() const { return body; }
    PhysicsWorld2D* GetWorld() const { return world; }
    int GetDepth() const { return depth; }
    void AttachCollider(Collider2D& collider);
    void DetachCollider(Collider2D& collider);
    /// Re-applies a fixed mass after Box2D recomputed it, and retunes joints.
    void MassChanged();
    int ComputeDepth() const;
    void Teleport();
    /// Logs one error and returns false for a value a setter must refuse.
    bool CheckSetting(float value, bool mayBeNegative, const char* what) const;

    Def def;
    Vector2 pendingVelocity;
    float pendingAngularVelocity = 0.0f;
    b2Body* body = nullptr;
    PhysicsWorld2D* world = nullptr;
    std::vector<Collider2D*> colliders;
    int depth = 0;
};

}  // namespace Platform
