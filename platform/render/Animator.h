#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/render/AvatarIKGoal.h"

#include <array>
#include <cstdint>

namespace Platform {

class SceneObject;

/// Places a rig's limbs with inverse kinematics. Each goal (a foot or a hand) belongs to a two-bone
/// limb: root (hip or shoulder), middle (knee or elbow) and end (foot or hand), each a descendant of
/// the one before. Once per frame, after the IK pass in which components set the goals (see
/// AnimatorSystem, which the scene must have), every limb is put back in the pose it had when it was
/// assigned and then, for a goal with weight w > 0, the root and middle are turned so the end reaches
/// lerp(rest end position, goal, w). The middle joint bends in the side-view plane (the plane across
/// this object's local z axis) towards the limb's bend direction; a goal out of reach straightens the
/// limb towards it. The end keeps its world rotation; only positions are solved. A limb whose goal,
/// weight, bones and the world poses above it are bit for bit those of its last solve keeps that
/// pose untouched (nothing below it hears a set), as solving again would give the same bits.
class Animator : public Component {
public:
    /// The bones of one limb, assigned by whoever builds the rig.
    struct Limb {
        /// Hip or shoulder: turned to aim the upper bone.
        SceneObject* root = nullptr;
        /// Knee or elbow: a descendant of root, turned to aim the lower bone.
        SceneObject* middle = nullptr;
        /// Foot or hand: a descendant of middle, the point that reaches the goal.
        SceneObject* end = nullptr;
        /// Side the middle joint bends towards, in this object's local space. Knees forward (+x).
        Vector3 bendDirection{1.0f, 0.0f, 0.0f};
    };

    /// Assigns the limb of `goal` and takes its current pose as the rest pose. Refused (error line)
    /// unless the three bones are set, chained root → middle → end, and both bones have length.
    bool SetLimb(AvatarIKGoal goal, const Limb& limb);
    /// True once SetLimb succeeded for `goal`.
    bool HasLimb(AvatarIKGoal goal) const;
    const Limb& GetLimb(AvatarIKGoal goal) const;

    /// World position the limb end is pulled to, metres.
    void SetIKPosition(AvatarIKGoal goal, Vector3 worldPosition);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    /// How far the end moves from its rest position to the goal: 0 not at all, 1 all the way.
    /// Clamped to [0, 1]; a non-finite weight is refused with an error line.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const;

    /// Poses every assigned limb from its rest pose and its goal. The AnimatorSystem calls it once
    /// per frame; calling it again in the same frame gives the same pose.
    void SolveIK();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// A bone's local placement as the last solve left it.
    struct BonePose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    /// Everything the last solve of a limb read, and what it left on the bones.
    struct Posed {
        bool valid = false;
        const Transform* rootParent = nullptr;
        std::uint64_t rootParentStamp = 0;
        std::uint64_t frameStamp = 0;
        Vector3 goal;
        float weight = 0.0f;
        std::array<BonePose, 3> bones{};
    };
    struct GoalState {
        Limb limb;
        bool assigned = false;
        Vector3 position;
        float weight = 0.0f;
        Quaternion restRoot;
        Quaternion restMiddle;
        Quaternion restEnd;
        Posed posed;
    };

    void Solve(GoalState& state);
    void Pose(GoalState& state);
    bool StillPosed(const GoalState& state) const;
    void RememberPose(GoalState& state) const;

    std::array<GoalState, AvatarIKGoalCount> goals{};
};

}  // namespace Platform
