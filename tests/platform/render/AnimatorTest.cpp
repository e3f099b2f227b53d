/*
 * Checks the two-bone inverse kinematics that brings the end of a limb to a goal, on a leg made of
 * nested scene objects. A typical test sets a goal and a weight, calls SolveIK itself and reads
 * the bones' world positions. One test runs whole frames instead, to show that goals set during
 * the IK pass are used in that same frame. Others check that solving restarts from the rest pose,
 * that it leaves the bones alone while nothing it reads has changed, and that unusable limbs are
 * refused.
 */
#include "platform/engine/Scene.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorSystem.h"

#include "RenderTestSupport.h"
#include "support/SceneRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Platform {
namespace {

using RenderTesting::ErrorLog;
using RenderTesting::Near;

/// A rider with one leg hanging straight down: hip at y 1, knee at 0.5, foot at 0 (two 0.5 m bones).
class AnimatorTest : public ::testing::Test {
protected:
    // The local offsets add up down the chain to world heights 1, 0.5 and 0. They have to be set
    // before SetLimb, which refuses bones without length.
    void SetUp() override {
        hip.GetTransform().SetLocalPosition({0, 1, 0});
        knee.GetTransform().SetLocalPosition({0, -0.5f, 0});
        foot.GetTransform().SetLocalPosition({0, -0.5f, 0});
        ASSERT_TRUE(animator.SetLimb(AvatarIKGoal::RightFoot, {&hip, &knee, &foot}));
    }

    Vector3 Hip() const { return hip.GetTransform().GetPosition(); }
    Vector3 Knee() const { return knee.GetTransform().GetPosition(); }
    Vector3 Foot() const { return foot.GetTransform().GetPosition(); }

    // Stores goal and weight and solves straight away, without running a frame.
    void Reach(Vector3 goal, float weight = 1.0f) {
        animator.SetIKPosition(AvatarIKGoal::RightFoot, goal);
        animator.SetIKPositionWeight(AvatarIKGoal::RightFoot, weight);
        animator.SolveIK();
    }

    // Members are constructed in this order, so the runner comes before everything taken from its
    // scene, and each parent before its child.
    TestSupport::SceneRunner runner;
    AnimatorSystem& system = runner.GetScene().AddSystem<AnimatorSystem>();
    SceneObject& rider = runner.GetScene().CreateObject("Rider");
    SceneObject& hip = runner.GetScene().CreateObject("Hip", &rider);
    SceneObject& knee = runner.GetScene().CreateObject("Knee", &hip);
    SceneObject& foot = runner.GetScene().CreateObject("Foot", &knee);
    Animator& animator = rider.AddComponent<Animator>();
};

TEST_F(AnimatorTest, FootReachesAReachableGoalWithTheKneeBentForward) {
    // The goals lie between about 0.6 and 0.8 from the hip, less than the leg's full length of 1,
    // so the knee has to bend for all of them.
    const Vector3 goals[] = {{0, 0.2f, 0}, {0.3f, 0.4f, 0}, {-0.4f, 0.5f, 0}, {0.6f, 0.9f, 0}};
    for (const Vector3 goal : goals) {
        SCOPED_TRACE(::testing::Message() << "goal " << goal.x << ", " << goal.y);
        Reach(goal);
        EXPECT_TRUE(Near(Foot(), goal, 1e-4f));
        EXPECT_NEAR(Vector3::Distance(Hip(), Knee()), 0.5f, 1e-4f) << "bones keep their length";
        EXPECT_NEAR(Vector3::Distance(Knee(), Foot()), 0.5f, 1e-4f);
        EXPECT_NEAR(Knee().z, 0.0f, 1e-5f) << "the knee stays in the side-view plane";
        // Forward (+x side) of the hip-to-foot line: line × knee offset is positive.
        const Vector3 line = goal - Hip();
        const Vector3 offset = Knee() - Hip();
        // For the goal (0, 0.2) the line is (0, -0.8) and the knee sits 0.3 forward, as √(0.5² -
        // 0.4²) = 0.3, so the product is 0.8 × 0.3 = 0.24. A knee bent backward would give -0.24.
        EXPECT_GT(line.x * offset.y - line.y * offset.x, 1e-3f);
        EXPECT_TRUE(Near(foot.GetTransform().GetEulerAngles(), {0, 0, 0}, 1e-3f)) << "the foot keeps its rotation";
    }
}

TEST_F(AnimatorTest, OutOfReachGoalStretchesTheLegTowardsIt) {
    // The goal is 3 away from the hip and the leg is 1 long, so it ends up straight, with the foot
    // 1 along the line and the knee halfway.
    Reach({3, 1, 0});
    EXPECT_TRUE(Near(Foot(), {1, 1, 0}, 1e-4f));
    EXPECT_TRUE(Near(Knee(), {0.5f, 1, 0}, 1e-4f));
    Reach({0, -5, 0});
    EXPECT_TRUE(Near(Foot(), {0, 0, 0}, 1e-4f));
}

TEST_F(AnimatorTest, WeightBlendsFromTheRestPoseAndNeverCreeps) {
    // Half weight puts the foot midway between its rest place at the origin and the goal.
    Reach({0.4f, 0.2f, 0}, 0.5f);
    EXPECT_TRUE(Near(Foot(), {0.2f, 0.1f, 0}, 1e-4f));
    // Starting from the current pose instead would cover half of the remaining way and land on
    // (0.3, 0.15).
    animator.SolveIK();
    EXPECT_TRUE(Near(Foot(), {0.2f, 0.1f, 0}, 1e-4f)) << "a second solve starts from the rest pose again";
    Reach({0.4f, 0.2f, 0}, 0.0f);
    EXPECT_TRUE(Near(Foot(), {0, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near(Knee(), {0, 0.5f, 0}, 1e-5f));
    // Weights above 1 are clamped, so 7 is read back as 1.
    animator.SetIKPositionWeight(AvatarIKGoal::RightFoot, 7.0f);
    EXPECT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::RightFoot), 1.0f);
}

TEST_F(AnimatorTest, BendDirectionPicksTheSideTheJointGoes) {
    SceneObject& shoulder = runner.GetScene().CreateObject("Shoulder", &rider);
    SceneObject& elbow = runner.GetScene().CreateObject("Elbow", &shoulder);
    SceneObject& hand = runner.GetScene().CreateObject("Hand", &elbow);
    shoulder.GetTransform().SetLocalPosition({0, 1.5f, 0});
    elbow.GetTransform().SetLocalPosition({0.3f, 0, 0});
    hand.GetTransform().SetLocalPosition({0.3f, 0, 0});
    // The fourth value is the bend direction, here straight down. The leg in SetUp leaves it at
    // its default, which bends the knee forward.
    ASSERT_TRUE(animator.SetLimb(AvatarIKGoal::LeftHand, {&shoulder, &elbow, &hand, {0, -1, 0}}));
    animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
    // Reaching forward and backward: the elbow must hang down either way.
    for (const Vector3 goal : {Vector3{0.4f, 1.5f, 0}, Vector3{-0.4f, 1.5f, 0}}) {
        SCOPED_TRACE(::testing::Message() << "goal " << goal.x << ", " << goal.y);
        animator.SetIKPosition(AvatarIKGoal::LeftHand, goal);
        animator.SolveIK();
        EXPECT_TRUE(Near(hand.GetTransform().GetPosition(), goal, 1e-4f));
        // Both arm bones are 0.3 long and the goal is 0.4 away, so the elbow hangs √(0.3² - 0.2²)
        // ≈ 0.22 below the shoulder, past the 0.1 asked for.
        EXPECT_LT(elbow.GetTransform().GetPosition().y, 1.5f - 0.1f);
        EXPECT_NEAR(elbow.GetTransform().GetPosition().z, 0.0f, 1e-5f);
    }
}

TEST_F(AnimatorTest, BendFollowsTheRigsOwnFrame) {
    rider.GetTransform().SetEulerAngles({0, 180, 0});  // the rider now faces −x
    Reach({0, 0.2f, 0});
    EXPECT_TRUE(Near(Foot(), {0, 0.2f, 0}, 1e-4f));
    // Forward is taken in the rider's frame, so after the half turn the knee lies near x -0.3
    // instead of 0.3.
    EXPECT_LT(Knee().x, -0.1f);
}

/// Sets the foot goal to a target's position in the IK pass, as the rider's seat logic does.
class FootGoalSetter : public Component {
public:
    // Keeps references only, so the animator and the target must outlive this component.
    FootGoalSetter(Animator& a, SceneObject& t) : animator(a), target(t) {}

protected:
    void OnIKPass() override {
        animator.SetIKPositionWeight(AvatarIKGoal::RightFoot, 1.0f);
        animator.SetIKPosition(AvatarIKGoal::RightFoot, target.GetTransform().GetPosition());
    }

private:
    Animator& animator;
    SceneObject& target;
};

TEST_F(AnimatorTest, TheLoopSolvesAfterGoalsAreSetInTheSameFrame) {
    SceneObject& pedal = runner.GetScene().CreateObject("Pedal");
    // Added after the animator, so a solve inside the IK pass itself would see last frame's goal.
    runner.GetScene().CreateObject("Person").AddComponent<FootGoalSetter>(animator, pedal);
    for (int frame = 0; frame < 8; ++frame) {
        const float angle = static_cast<float>(frame) * 0.7f;
        // The pedal circles at radius 0.25 around (0, 0.35), at most 0.65 + 0.25 = 0.9 from the
        // hip, so the goal stays within the leg's reach in every frame.
        pedal.GetTransform().SetPosition({0.25f * std::cos(angle), 0.35f + 0.25f * std::sin(angle), 0});
        runner.RunFrames(1);
        EXPECT_TRUE(Near(Foot(), pedal.GetTransform().GetPosition(), 1e-4f)) << "frame " << frame;
    }
    rider.SetActive(false);
    // Deactivating the rider has to take its animator off the system's list.
    EXPECT_TRUE(system.GetAnimators().empty());
}

/// Counts the sets that reach its object from code.
class SetCounter : public Component {
public:
    int sets = 0;

protected:
    // Serves as the sign that a solve wrote the foot's transform, which a check of the pose alone
    // could not show when the result is the same.
    void OnTransformSetByCode() override { ++sets; }
};

TEST_F(AnimatorTest, AStillLimbIsLeftAloneAndAnythingItReadsSolvesItAgain) {
    SetCounter& counter = foot.AddComponent<SetCounter>();
    SceneObject& seat = runner.GetScene().CreateObject("Seat");
    rider.SetParent(&seat, false);
    // The hip hangs from its own object, so moving that leaves the rider's own pose alone.
    SceneObject& pelvis = runner.GetScene().CreateObject("Pelvis", &rider);
    hip.SetParent(&pelvis, false);
    // A change made between two solves, and the goal set after it. The goal is the same in all the
    // cases, so from the second one on only the change itself can cause a new solve.
    struct Case {
        const char* name;
        std::function<void()> change;
        Vector3 goal;
    };
    // The cases run in this order on the same rig and are not undone, so each builds on the pose
    // and hierarchy left by those before it. The lowered weight comes last because it would keep
    // the foot off the goal in any case after it.
    const Case cases[] = {
        {"goal moved", [] {}, {0.3f, 0.4f, 0}},
        {"seat above the rider moved",
         [&] {
             seat.GetTransform().SetLocalPosition({0, 0.2f, 0});
         },
         {0.3f, 0.4f, 0}},
        {"rider turned",
         [&] {
             rider.GetTransform().SetLocalEulerAngles({0, 180, 0});
         },
         {0.3f, 0.4f, 0}},
        {"pelvis lowered",
         [&] {
             pelvis.GetTransform().SetLocalPosition({0, -0.1f, 0});
         },
         {0.3f, 0.4f, 0}},
        {"knee bent by someone else",
         [&] {
             knee.GetTransform().SetLocalEulerAngles({0, 0, 40});
         },
         {0.3f, 0.4f, 0}},
        {"shin lengthened",
         [&] {
             foot.GetTransform().SetLocalPosition({0, -0.6f, 0});
         },
         {0.3f, 0.4f, 0}},
        {"rider hung elsewhere", [&] { rider.SetParent(nullptr, false); }, {0.3f, 0.4f, 0}},
        {"weight lowered", [&] { animator.SetIKPositionWeight(AvatarIKGoal::RightFoot, 0.5f); }, {0.3f, 0.4f, 0}},
    };
    Reach({0.1f, 0.3f, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const float weight = animator.GetIKPositionWeight(AvatarIKGoal::RightFoot);
        animator.SetIKPosition(AvatarIKGoal::RightFoot, c.goal);
        const int before = counter.sets;
        animator.SolveIK();
        EXPECT_GT(counter.sets, before) << "solved again";
        // At a lower weight the foot stops short of the goal, so arriving there is only checked at
        // full weight.
        if (weight == 1.0f) {
            EXPECT_TRUE(Near(Foot(), c.goal, 1e-4f));
        }
        const Vector3 footPose = Foot();
        const Quaternion kneeTurn = knee.GetTransform().GetLocalRotation();
        const int solved = counter.sets;
        // This second call has the same inputs as the one before, so it must leave both the
        // counter and the pose as they are.
        animator.SolveIK();
        EXPECT_EQ(counter.sets, solved) << "nothing changed, so the bones are not set again";
        EXPECT_EQ(Foot(), footPose);
        EXPECT_EQ(knee.GetTransform().GetLocalRotation(), kneeTurn);
    }
}

TEST_F(AnimatorTest, TurningTheRigsFrameAloneSolvesAgain) {
    // The side-view plane is the animator's object's; here that object is not above the limb.
    SceneObject& body = runner.GetScene().CreateObject("Body");
    Animator& bodyAnimator = body.AddComponent<Animator>();
    // The same bones are registered with a second animator on an unrelated object. No frame is run
    // in this test, so the fixture's own animator does not solve and disturb them.
    ASSERT_TRUE(bodyAnimator.SetLimb(AvatarIKGoal::LeftFoot, {&hip, &knee, &foot}));
    bodyAnimator.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    bodyAnimator.SetIKPosition(AvatarIKGoal::LeftFoot, {0, 0.2f, 0});
    bodyAnimator.SolveIK();
    EXPECT_GT(Knee().x, 0.1f);
    // The goal, the bones and the objects above them stay as they were. A solver that watched only
    // those for changes would skip the next solve and leave the knee on the old side.
    body.GetTransform().SetEulerAngles({0, 180, 0});
    bodyAnimator.SolveIK();
    EXPECT_TRUE(Near(Foot(), {0, 0.2f, 0}, 1e-4f));
    EXPECT_LT(Knee().x, -0.1f) << "the knee bends towards the frame's new forward";
}

TEST_F(AnimatorTest, LimbsMustBeChainedBonesWithLength) {
    SceneObject& loose = runner.GetScene().CreateObject("Loose");
    SceneObject& toe = runner.GetScene().CreateObject("Toe", &foot);
    struct Case {
        const char* name;
        Animator::Limb limb;
        const char* fragment;
    };
    // Loose has no parent, so it cannot continue the chain from the hip. Toe is never moved from
    // its parent, which leaves the bone from foot to toe with no length.
    const Case cases[] = {
        {"missing end", {&hip, &knee, nullptr}, "root, middle and end"},
        {"not chained", {&hip, &loose, &foot}, "must be chained"},
        {"ends swapped", {&hip, &foot, &knee}, "must be chained"},
        {"zero-length bone", {&knee, &foot, &toe}, "need a length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the check below counts only the error of this one
        // refusal.
        ErrorLog errors;
        EXPECT_FALSE(animator.SetLimb(AvatarIKGoal::LeftFoot, c.limb));
        EXPECT_TRUE(errors.OneErrorMentioning({"'Rider'", "LeftFoot", c.fragment}));
        // A refused limb must leave nothing registered under its goal.
        EXPECT_FALSE(animator.HasLimb(AvatarIKGoal::LeftFoot));
    }
}

}  // namespace
}  // namespace Platform
