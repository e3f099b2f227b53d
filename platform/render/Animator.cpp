/*
 * Bends three-bone limbs so that their end reaches towards a goal point, as far as the goal's
 * weight asks. SetLimb checks the chain and stores its rest rotations, while goal positions and
 * weights are only stored until SolveIK reads them. Each solve first checks whether the last
 * result still stands; if not, it poses the limb from rest and then records the outcome for the
 * next check. Posing finds where the middle joint belongs in a plane fixed by the animator's own
 * rotation, then turns the root, middle and end bones in that order.
 */
#include "platform/render/Animator.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/render/AnimatorSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace Platform {

namespace {

const char* GoalName(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return "LeftFoot";
        case AvatarIKGoal::RightFoot:
            return "RightFoot";
        case AvatarIKGoal::LeftHand:
            return "LeftHand";
        case AvatarIKGoal::RightHand:
            return "RightHand";
    }
    // Reached by a value cast from outside the enum: SetLimb builds its message text before Index
    // has checked the goal.
    return "?";
}

std::size_t Index(AvatarIKGoal goal) {
    const int i = static_cast<int>(goal);
    // An enum class can hold any int through a cast, so the range is checked here before the value
    // indexes `goals`.
    if (i < 0 || i >= AvatarIKGoalCount) {
        Abort("AvatarIKGoal value " + std::to_string(i) + " does not name a goal.");
    }
    return static_cast<std::size_t>(i);
}

bool IsDescendant(const SceneObject* object, const SceneObject* ancestor) {
    // The walk starts at the parent, so an object is not its own descendant and SetLimb refuses
    // the same bone given twice in a row. Other objects may sit between two bones.
    for (const SceneObject* o = object->GetParent(); o; o = o->GetParent()) {
        if (o == ancestor) return true;
    }
    return false;
}

// Comparing bits makes a NaN equal to itself, so a NaN goal does not force a new solve each time.
// 0.0 and -0.0 count as different, which costs one extra solve at most.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

Vector3 AnyPerpendicular(Vector3 v) {
    // The helper must not run nearly parallel to the unit vector `v`, or the cross product
    // vanishes. For (1, 0, 0) the y axis is chosen, giving (0, 0, 1).
    const Vector3 helper = std::fabs(v.x) < 0.9f ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 1.0f, 0.0f};
    return Vector3::Cross(v, helper).Normalized();
}

/// The smallest rotation taking direction `from` onto `to`; a half turn goes about `halfTurnAxis`
/// (the side-view plane's normal) so the limb never swings out of that plane.
Quaternion FromTo(Vector3 from, Vector3 to, Vector3 halfTurnAxis) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    const float d = Vector3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both approach zero, leaving nothing to
    // normalize, so the axis is chosen explicitly.
    if (d < -0.999999f) {
        // Only an axis perpendicular to `a` carries it onto its opposite in a half turn, so the
        // part along `a` is removed.
        Vector3 axis = halfTurnAxis - a * Vector3::Dot(halfTurnAxis, a);
        if (axis.LengthSquared() < 1e-12f) axis = AnyPerpendicular(a);
        return Quaternion::AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Normalizing (cross, 1 + dot) gives the half-angle quaternion without trigonometry. From x to
    // y it is (0, 0, 1, 1), normalized to about (0, 0, 0.707, 0.707): 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

}  // namespace

bool Animator::SetLimb(AvatarIKGoal goal, const Limb& limb) {
    const std::string where = "Animator on '" + GetObject().GetName() + "', goal " + GoalName(goal);
    if (!limb.root || !limb.middle || !limb.end) {
        Refuse(where, "a limb needs its root, middle and end bones.");
        return false;
    }
    if (!IsDescendant(limb.middle, limb.root) || !IsDescendant(limb.end, limb.middle)) {
        Refuse(where, "the bones must be chained: '" + limb.middle->GetName() + "' below '" + limb.root->GetName() +
                          "' and '" + limb.end->GetName() + "' below '" + limb.middle->GetName() + "'.");
        return false;
    }
    const Vector3 h = limb.root->GetTransform().GetPosition();
    const Vector3 k = limb.middle->GetTransform().GetPosition();
    const Vector3 f = limb.end->GetTransform().GetPosition();
    // A bone without length has no direction to turn, and Pose could not aim it.
    if (Vector3::Distance(h, k) < 1e-5f || Vector3::Distance(k, f) < 1e-5f) {
        Refuse(where, "both bones need a length; '" + limb.middle->GetName() +
                          "' must sit apart from the bones either side of it.");
        return false;
    }
    GoalState& state = goals[Index(goal)];
    state.limb = limb;
    state.assigned = true;
    // The current rotations become the rest pose, so call this while the limb is at rest; after a
    // solve it would record the bent limb instead.
    state.restRoot = limb.root->GetTransform().GetLocalRotation();
    state.restMiddle = limb.middle->GetTransform().GetLocalRotation();
    state.restEnd = limb.end->GetTransform().GetLocalRotation();
    // Drops the record of the earlier limb, so the next solve cannot be skipped on its account.
    state.posed = {};
    return true;
}

bool Animator::HasLimb(AvatarIKGoal goal) const { return goals[Index(goal)].assigned; }

const Animator::Limb& Animator::GetLimb(AvatarIKGoal goal) const { return goals[Index(goal)].limb; }

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 worldPosition) { goals[Index(goal)].position = worldPosition; }

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return goals[Index(goal)].position; }

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // Infinity is refused rather than clamped, while a finite 1.5 becomes 1.
    if (!std::isfinite(weight)) {
        Refuse("Animator on '" + GetObject().GetName() + "', goal " + GoalName(goal),
               "the position weight must be a finite number from 0 to 1.");
        return;
    }
    goals[Index(goal)].weight = Mathf::Clamp01(weight);
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return goals[Index(goal)].weight; }

void Animator::OnEnable() { GetScene().GetSystem<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() { GetScene().GetSystem<AnimatorSystem>().Remove(*this); }

void Animator::SolveIK() {
    for (GoalState& state : goals) {
        if (state.assigned) Solve(state);
    }
}

void Animator::Solve(GoalState& state) {
    if (StillPosed(state)) return;
    Pose(state);
    // Has to follow Pose, since StillPosed compares the bones with the rotations the solve left.
    // It also runs when Pose stops early, so a limb at weight 0 is skipped next time too.
    RememberPose(state);
}

// True when neither the inputs nor the bones differ from the record. If other code has turned a
// bone since, its local rotation no longer matches and the limb is posed anew.
bool Animator::StillPosed(const GoalState& state) const {
    const Posed& posed = state.posed;
    if (!posed.valid || !SameBits(posed.goal, state.position) || !SameBits(posed.weight, state.weight)) return false;
    const Transform& root = state.limb.root->GetTransform();
    const Transform& middle = state.limb.middle->GetTransform();
    const Transform& end = state.limb.end->GetTransform();
    // Bones further apart than parent and child have placements in between that are not recorded.
    if (middle.GetParent() != &root || end.GetParent() != &middle) return false;
    const Transform* rootParent = root.GetParent();
    if (rootParent != posed.rootParent) return false;
    // The parent's world stamp stands for the placement of everything above the limb. The parent
    // itself is compared first, since stamps of two different transforms say nothing about each
    // other.
    if (rootParent && rootParent->GetWorldStamp() != posed.rootParentStamp) return false;
    // The animator's rotation sets the bend plane, so turning it can move the knee even when the
    // limb's parent stays put.
    if (GetTransform().GetWorldStamp() != posed.frameStamp) return false;
    const Transform* bones[] = {&root, &middle, &end};
    for (std::size_t i = 0; i < posed.bones.size(); ++i) {
        const BonePose& b = posed.bones[i];
        if (!SameBits(bones[i]->GetLocalPosition(), b.position) ||
            !SameBits(bones[i]->GetLocalRotation(), b.rotation) || !SameBits(bones[i]->GetLocalScale(), b.scale)) {
            return false;
        }
    }
    return true;
}

void Animator::RememberPose(GoalState& state) const {
    Posed& posed = state.posed;
    const Transform& root = state.limb.root->GetTransform();
    posed.valid = true;
    posed.goal = state.position;
    posed.weight = state.weight;
    posed.rootParent = root.GetParent();
    posed.rootParentStamp = posed.rootParent ? posed.rootParent->GetWorldStamp() : 0;
    posed.frameStamp = GetTransform().GetWorldStamp();
    const Transform* bones[] = {&root, &state.limb.middle->GetTransform(), &state.limb.end->GetTransform()};
    for (std::size_t i = 0; i < posed.bones.size(); ++i) {
        posed.bones[i] = {bones[i]->GetLocalPosition(), bones[i]->GetLocalRotation(), bones[i]->GetLocalScale()};
    }
}

void Animator::Pose(GoalState& state) {
    Transform& root = state.limb.root->GetTransform();
    Transform& middle = state.limb.middle->GetTransform();
    Transform& end = state.limb.end->GetTransform();
    // Starting from the rest pose every time keeps a partial weight from creeping further each frame.
    root.SetLocalRotation(state.restRoot);
    middle.SetLocalRotation(state.restMiddle);
    end.SetLocalRotation(state.restEnd);
    // At weight 0 the limb is left in its rest rotations, not in the last solved pose.
    if (state.weight <= 0.0f) return;

    // Read after the reset above, so lengths and foot placement belong to the rest pose under the
    // parent's present placement.
    const Vector3 hip = root.GetPosition();
    const Vector3 knee = middle.GetPosition();
    const Vector3 foot = end.GetPosition();
    const Quaternion footRotation = end.GetRotation();
    const float upper = Vector3::Distance(hip, knee);
    const float lower = Vector3::Distance(knee, foot);

    // The weight blends the target point, not the joint angles: with the foot at (0, 0, 0), a goal
    // at (2, 0, 0) and weight 0.25, the limb aims for (0.5, 0, 0).
    const Vector3 target = Vector3::Lerp(foot, state.position, state.weight);
    const Vector3 toTarget = target - hip;
    const float distance = toTarget.Length();
    // A target on the hip gives no direction to aim in, so the limb stays at rest.
    if (distance < 1e-6f) return;
    const Vector3 dir = toTarget / distance;

    const Quaternion frame = GetTransform().GetRotation();
    const Vector3 planeNormal = frame * Vector3{0.0f, 0.0f, 1.0f};
    const Vector3 hint = frame * state.limb.bendDirection;
    // The knee moves off the line within the plane: for a limb pointing down (0, -1, 0) and normal
    // (0, 0, 1) this gives (1, 0, 0). If `dir` runs along the normal, the hint's perpendicular
    // part is used instead. The hint finally picks the side, so a hint of (-1, 0, 0) flips the
    // result.
    Vector3 bend = Vector3::Cross(planeNormal, dir);
    if (bend.LengthSquared() < 1e-12f) bend = hint - dir * Vector3::Dot(hint, dir);
    bend = bend.LengthSquared() < 1e-12f ? AnyPerpendicular(dir) : bend.Normalized();
    if (Vector3::Dot(bend, hint) < 0.0f) bend = -bend;

    // Bones of 2 and 1 reach from 1 to 3, so a target 5 away is treated as 3 and the limb
    // straightens. For equal bones the difference is 0, and the small floor keeps the division by
    // `reach` below valid.
    const float shortest = std::max(std::fabs(upper - lower), 1e-4f * (upper + lower));
    const float reach = Mathf::Clamp(distance, shortest, upper + lower);
    // Law of cosines: how far along the hip-to-foot line the knee sits, and how far off it.
    const float along = (upper * upper - lower * lower + reach * reach) / (2.0f * reach);
    const float off = std::sqrt(std::max(0.0f, upper * upper - along * along));
    const Vector3 kneeGoal = hip + dir * along + bend * off;
    const Vector3 footGoal = hip + dir * reach;

    // Multiplying on the left turns the bone in world space. The root goes first because it
    // carries the knee and foot along, so their positions are read again before the middle bone is
    // aimed.
    root.SetRotation(FromTo(knee - hip, kneeGoal - hip, planeNormal) * root.GetRotation());
    const Vector3 kneeNow = middle.GetPosition();
    const Vector3 footNow = end.GetPosition();
    middle.SetRotation(FromTo(footNow - kneeNow, footGoal - kneeNow, planeNormal) * middle.GetRotation());
    // Gives the foot back its world rotation from the rest pose, which turning the bones above it
    // has changed.
    end.SetRotation(footRotation);
}

}  // namespace Platform
