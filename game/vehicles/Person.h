#pragma once

#include "platform/engine/Component.h"

namespace Platform {
class Animator;
class Transform;
}  // namespace Platform

namespace Velomire {

/// The rider: keeps both feet on their targets (the pedals) during the animator's
/// inverse-kinematics pass; everything else is left to the animation.
class Person : public Platform::Component {
public:
    /// Target of the left foot.
    Platform::Transform* leftLeg = nullptr;
    /// Target of the right foot.
    Platform::Transform* rightLeg = nullptr;

protected:
    void OnCreate() override;
    void OnIKPass() override;

private:
    Platform::Animator* animator = nullptr;
};

}  // namespace Velomire
