/*
 * Looks up the wheel's four companion components once, at creation, then pushes interpolated
 * values into whichever were found each time a scale is applied. ChangeScale is a relative step
 * that ends in SetScale, so both routes write the same set of values. The motor speed alone also
 * depends on its previous value, read back from the joint; the rest follow directly from the scale
 * and the two end settings.
 */
#include "game/vehicles/CharacterWheelScaler.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include <memory>
#include <string>

namespace Velomire {

using Platform::Mathf::Clamp;
using Platform::Mathf::Lerp;

namespace {

/// Stay clear of the cap, so a wheel at full speed never has its rotation cut by the solver.
constexpr float kRotationCapMargin = 0.9f;

}  // namespace

float CharacterWheelScaler::GetMaxMotorSpeed(float fixedDeltaTime) {
    // The negated test also catches NaN. A cap of 0 makes SetScale hold the motor speed at 0
    // instead of dividing by a zero step.
    if (!(fixedDeltaTime > 0.0f)) return 0.0f;
    return kRotationCapMargin * Platform::PhysicsWorld2D::MaxRotationPerStep / fixedDeltaTime;
}

void CharacterWheelScaler::OnCreate() {
    Platform::SceneObject& object = GetObject();
    circleCollider2D = object.GetComponent<Platform::CircleCollider2D>();
    skinnedMeshRenderer = object.GetComponent<Platform::SkinnedMeshRenderer>();
    wheelJoint2D = object.GetComponent<Platform::WheelJoint2D>();
    tireWorldSpaceBehaviour2D = object.GetComponent<Platform::TireWorldSpaceBehaviour2D>();

    // Every absent part is gathered into one message. SetScale tests each pointer separately, so
    // one missing component does not stop the others from scaling.
    std::string missing;
    if (!circleCollider2D) missing += " CircleCollider2D";
    if (!skinnedMeshRenderer) missing += " SkinnedMeshRenderer";
    if (!wheelJoint2D) missing += " WheelJoint2D";
    if (!tireWorldSpaceBehaviour2D) missing += " TireWorldSpaceBehaviour2D";
    if (!missing.empty()) {
        Platform::Refuse("CharacterWheelScaler on '" + object.GetName() + "'",
                         "it lacks on its own object:" + missing + "; scaling leaves those parts alone.");
    }
    // Friction and bounciness are written into the material object; a collider without one gets
    // its own so that scaling still reaches it.
    if (circleCollider2D && !circleCollider2D->GetSharedMaterial()) {
        circleCollider2D->SetSharedMaterial(std::make_shared<Platform::PhysicsMaterial2D>());
    }
}

float CharacterWheelScaler::DrawnBlendWeight(float scale) { return Platform::Mathf::Clamp01(scale) * 100.0f; }

// The stored scale may lie outside 0 to 1, and the clamp pulls it back in one step: from 2, with
// scaleLerp 0.002 and value -50, 2 - 0.1 = 1.9 becomes 1.
void CharacterWheelScaler::ChangeScale(float value) { SetScale(Clamp(currentScale + scaleLerp * value, 0.0f, 1.0f)); }

void CharacterWheelScaler::SetScale(float scale) {
    currentScale = scale;
    if (skinnedMeshRenderer) skinnedMeshRenderer->SetBlendShapeWeight(0, DrawnBlendWeight(scale));
    if (circleCollider2D) {
        circleCollider2D->SetRadius(Lerp(startState.colliderRadius, endState.colliderRadius, scale));
    }

    if (wheelJoint2D) {
        // Read before speed and torque are written and put back last, so a scale change leaves the
        // motor on or off as it was.
        const bool useMotor = wheelJoint2D->IsUsingMotor();
        const float maxMotorTorque = Lerp(startState.maxMotorTorque, endState.maxMotorTorque, scale);
        const float targetSpeed = Lerp(startState.motorSpeed, endState.motorSpeed, scale) * speedMutliplier;
        const float currentSpeed = wheelJoint2D->GetMotorSpeed();
        const float fixedDeltaTime = GetScene().GetTime().fixedDeltaTime;
        // A higher target applies at once, a lower one is approached by a fraction per call: from
        // 40 towards 20 at rate 2 and a 0.02 s step, the factor is 0.04 and the result 39.2. The
        // easing therefore advances only when SetScale is called, and its pace assumes one call
        // per physics step.
        float speed = targetSpeed > currentSpeed ? targetSpeed
                                                 : Lerp(currentSpeed, targetSpeed, speedDecreaseLerp * fixedDeltaTime);
        const float cap = GetMaxMotorSpeed(fixedDeltaTime);
        // Bounds both rolling directions; a target of 60 × 1.5 = 90 is held to about 70.7 at a
        // 0.02 s step.
        speed = Clamp(speed, -cap, cap);
        wheelJoint2D->SetMotorSpeed(speed);
        wheelJoint2D->SetMaxMotorTorque(maxMotorTorque);
        wheelJoint2D->SetUseMotor(useMotor);
    }

    if (circleCollider2D) {
        if (const auto& material = circleCollider2D->GetSharedMaterial()) {
            // Edits the material object in place, so any other collider holding the same object
            // shares the new values.
            material->SetFriction(Lerp(startState.friction, endState.friction, scale));
            material->SetBounciness(Lerp(startState.bounciness, endState.bounciness, scale));
        }
    }

    if (tireWorldSpaceBehaviour2D) {
        tireWorldSpaceBehaviour2D->radius = Lerp(startState.radius, endState.radius, scale);
        tireWorldSpaceBehaviour2D->minRadius = Lerp(startState.minRadius, endState.minRadius, scale);
        tireWorldSpaceBehaviour2D->rayLength = Lerp(startState.rayLength, endState.rayLength, scale);
    }
}

}  // namespace Velomire
