#pragma once

#include "platform/engine/SceneSystem.h"

#include <vector>

namespace Platform {

class Animator;

/// Runs the inverse-kinematics solve of every enabled Animator once per frame, in LateFrame: after
/// the late hooks and after the components' IK pass (where the rider's Person sets its foot goals),
/// so each solve sees the goals of the same frame whatever order the components were added in. Add
/// it to the scene before any system that draws, so drawing sees the solved limbs.
class AnimatorSystem : public SceneSystem {
public:
    /// Called by Animator when it is enabled and disabled.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    /// Animators solved each frame, in the order they were enabled.
    const std::vector<Animator*>& GetAnimators() const { return animators; }

    void LateFrame() override;

private:
    std::vector<Animator*> animators;
};

}  // namespace Platform
