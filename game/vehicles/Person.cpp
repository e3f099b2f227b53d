/*
 * Pins a rider's two feet to target transforms by handing their positions to the Animator, found
 * once at creation, as inverse-kinematics goals on every IK pass.
 */
#include "game/vehicles/Person.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"

namespace Velomire {

void Person::OnCreate() {
    animator = GetComponent<Platform::Animator>();
    if (!animator || !leftLeg || !rightLeg) {
        Platform::Refuse("Person on '" + GetObject().GetName() + "'",
                         "it needs an Animator on its object and both foot targets; its feet are not placed.");
    }
}

void Person::OnIKPass() {
    if (!animator) return;
    // Each foot is handled on its own, so a null target skips just that foot. The position is read
    // afresh each pass because the targets may move.
    if (rightLeg) {
        animator->SetIKPositionWeight(Platform::AvatarIKGoal::RightFoot, 1.0f);
        animator->SetIKPosition(Platform::AvatarIKGoal::RightFoot, rightLeg->GetPosition());
    }
    if (leftLeg) {
        animator->SetIKPositionWeight(Platform::AvatarIKGoal::LeftFoot, 1.0f);
        animator->SetIKPosition(Platform::AvatarIKGoal::LeftFoot, leftLeg->GetPosition());
    }
}

}  // namespace Velomire
