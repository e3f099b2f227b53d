#pragma once

namespace Platform {

/// The limb ends an Animator can pull towards a goal.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

/// Number of goals, for arrays indexed by AvatarIKGoal.
inline constexpr int AvatarIKGoalCount = 4;

}  // namespace Platform
