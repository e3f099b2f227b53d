#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

class b2WheelJoint;

namespace Platform {

class PhysicsWorld2D;
class RigidBody2D;

/// Holds this object's body (the wheel) on a sprung axis of `connectedBody` (a light chassis with fixed
/// rotation, so the motor's reaction cannot spin the rig) and drives it with a motor. With no connected
/// body the wheel is held by a fixed point of the world.
///
/// Motor speeds are in radians per second with POSITIVE = the wheel rolls forward, towards +x
/// (clockwise); the sign is flipped where Box2D is told, whose positive speed turns counter-clockwise.
/// Box2D caps rotation at 0.5π rad per step, about 78 rad/s at 0.02 s steps: keep speeds below that.
///
/// The joint is made when this component is enabled and both bodies exist (at once, or at the start of
/// a later physics step), removed when it is disabled or either body is destroyed. Changing the wheel's
/// circle radius keeps the joint: its anchor stays on the wheel's centre and the spring is retuned to
/// the new mass.
class WheelJoint2D : public Component {
public:
    struct Def {
        /// The chassis the wheel hangs on; nullptr: a fixed point of the world.
        RigidBody2D* connectedBody = nullptr;
        /// Anchor on this object's body in its local frame, world units. Usually (0, 0), the wheel centre.
        Vector2 anchor;
        /// Suspension axis in world space when the joint is made (then fixed to the chassis). Usually up.
        Vector2 axis{0.0f, 1.0f};
        /// Suspension spring frequency in Hz; 0 makes the suspension rigid. Usually 4 to 10.
        float frequency = 4.0f;
        /// Suspension damping ratio, 0 (none) to 1 (critical). Usually 0.7.
        float dampingRatio = 0.7f;
        /// The motor drives the wheel.
        bool useMotor = false;
        /// Motor speed in rad/s, positive rolls forward (+x).
        float motorSpeed = 0.0f;
        /// Most torque the motor may apply, N·m. A wheel: 50 to 500.
        float maxMotorTorque = 1000.0f;
        /// The wheel and the chassis collide with each other.
        bool collideConnected = false;
    };

    WheelJoint2D();
    explicit WheelJoint2D(const Def& def);
    ~WheelJoint2D() override;

    /// The chassis; nullptr when held by the world or after the chassis was destroyed.
    RigidBody2D* GetConnectedBody() const { return def.connectedBody; }
    /// Hangs the wheel on another chassis (nullptr: the world); the joint is remade.
    void SetConnectedBody(RigidBody2D* body);

    /// Motor speed in rad/s, positive rolls forward (+x).
    float GetMotorSpeed() const { return def.motorSpeed; }
    /// Sets the motor speed in rad/s, positive rolls forward; below about 78 rad/s.
    void SetMotorSpeed(float radiansPerSecond);
    /// Most torque the motor may apply, N·m (0 or more).
    float GetMaxMotorTorque() const { return def.maxMotorTorque; }
    /// Sets the most torque the motor may apply, N·m (0 or more).
    void SetMaxMotorTorque(float torque);
    /// Switches the motor on or off at once; speed and torque are kept.
    void SetUseMotor(bool use);
    bool IsUsingMotor() const { return def.useMotor; }
    /// Torque the motor applied in the last step, N·m, positive driving forward.
    float GetMotorTorque() const;

    /// Spin of the wheel relative to the chassis in rad/s, positive rolling forward; 0 without a joint.
    float GetJointSpeed() const;
    /// Spring compression along the axis, world units; 0 without a joint.
    float GetJointTranslation() const;

    /// Suspension frequency (Hz, 0 rigid) and damping ratio (0 to 1).
    void SetSuspension(float frequency, float dampingRatio);
    float GetSuspensionFrequency() const { return def.frequency; }
    float GetSuspensionDampingRatio() const { return def.dampingRatio; }

    /// The anchor on the wheel, world units.
    Vector2 GetWorldAnchor() const;
    /// The anchor on the chassis, world units (equal to GetWorldAnchor when the spring is at rest).
    Vector2 GetConnectedWorldAnchor() const;
    /// The Box2D joint exists (both bodies made, component on).
    bool IsConnected() const { return joint != nullptr; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld2D;

    void CreateIfReady();
    void DestroyJoint();
    void BodyGoingAway(const RigidBody2D& body);
    bool Uses(const RigidBody2D& body) const;
    void ApplySuspension();
    void ApplyMotor();

    Def def;
    PhysicsWorld2D* world = nullptr;
    RigidBody2D* ownBody = nullptr;
    b2WheelJoint* joint = nullptr;
    bool reportedMissingBody = false;
    /// The chassis was destroyed: stay unjoined rather than fall back to the world's fixed point.
    bool connectedGone = false;
};

}  // namespace Platform
