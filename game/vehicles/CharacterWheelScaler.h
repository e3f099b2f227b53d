#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class CircleCollider2D;
class SkinnedMeshRenderer;
class TireWorldSpaceBehaviour2D;
class WheelJoint2D;
}  // namespace Platform

namespace Velomire {

/// Turns the wheel scale (0 small … 1 big) into everything about the wheel that depends on its
/// size: blend shape 0 of the wheel mesh, the collider radius, the motor's torque and speed, the
/// friction and bounciness of the collider's shared material and the soft tire's geometry. Scale 0
/// takes `startState`, scale 1 `endState`, values between are interpolated (factor clamped).
class CharacterWheelScaler : public Platform::Component {
public:
    /// The wheel at one end of the scale range. Every field is 0 until content sets it.
    struct Settings {
        /// Motor speed before the speed multiplier, rad/s, positive rolls forward. Usually 20 to 60.
        float motorSpeed = 0.0f;
        /// Most torque the motor may apply, N·m. Usually 50 to 500.
        float maxMotorTorque = 0.0f;
        /// Friction of the wheel's shared material. Usually 0.5 to 1.5.
        float friction = 0.0f;
        /// Bounciness of the same material, 0 to 1.
        float bounciness = 0.0f;
        /// Circle collider radius, world units. Usually 0.3 to 1.2.
        float colliderRadius = 0.0f;
        /// The soft tire's ray circle radius, world units.
        float radius = 0.0f;
        /// The soft tire's nearest contact distance, world units.
        float minRadius = 0.0f;
        /// The soft tire's ray length beyond its radius, world units.
        float rayLength = 0.0f;
    };

    /// Factor of a relative change: ChangeScale(v) moves the scale by scaleLerp × v. Usually 0.002.
    float scaleLerp = 0.0f;
    /// Rate per second at which the motor speed approaches a lower target. Usually 1 to 5.
    float speedDecreaseLerp = 0.0f;
    /// Multiplies the interpolated motor speed: track triggers speed up or slow down, 0 brakes.
    float speedMutliplier = 1.0f;
    /// Values at scale 0.
    Settings startState;
    /// Values at scale 1.
    Settings endState;

    /// Applies `scale` unclamped (the opponent may ask for 2 or −1; interpolations still clamp,
    /// and so does the drawn shape).
    void SetScale(float scale);
    /// The blend weight a wheel or frame mesh is drawn with at `scale`: scale × 100 within the
    /// mesh's range of 0 (small shape) to 100 (big shape). A scale outside [0, 1] draws the nearer
    /// end shape, as the physics takes the nearer end values: a weight of 231 would swell the
    /// tyre far past the big wheel's collider.
    static float DrawnBlendWeight(float scale);
    /// Applies clamp(current scale + scaleLerp × value, 0, 1).
    void ChangeScale(float value);
    /// The last scale applied; 0 before the first.
    float GetScale() const { return currentScale; }

    /// Fastest motor speed an application hands the joint, rad/s, at physics step `fixedDeltaTime`
    /// seconds: 90 % of Box2D's per-step rotation cap (0.5π rad), about 70.7 rad/s at 0.02 s. A
    /// motor asked to turn faster than the wheel can would only saturate its torque.
    static float GetMaxMotorSpeed(float fixedDeltaTime);

protected:
    void OnCreate() override;

private:
    float currentScale = 0.0f;
    Platform::CircleCollider2D* circleCollider2D = nullptr;
    Platform::SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
    Platform::WheelJoint2D* wheelJoint2D = nullptr;
    Platform::TireWorldSpaceBehaviour2D* tireWorldSpaceBehaviour2D = nullptr;
};

}  // namespace Velomire
