/*
 * Drives a motorised wheel along road chains to check which side of a chain is solid and whether
 * joints between separate chains can be felt. The rolling tests build the road first, then the
 * wheel rig, switch the motor on, step the scene and read back position and velocity. The
 * remaining tests need no stepping: one reads the ghost vertices a chain works out for itself, and
 * the other feeds it unusable points and looks at the error logged while the component is being
 * added.
 */
#include "PhysicsTestScene.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsScene;

class ChainCollider2DTest : public PhysicsScene {};

struct ChainCase {
    const char* name;
    bool rightToLeft;
    bool solidFromAbove;
};

class ChainDirectionTest : public PhysicsScene, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainDirectionTest, OnlyARightToLeftRoadCarriesTheWheelAndAPositiveMotorRollsItForward) {
    const ChainCase& c = GetParam();
    // The road reaches far past the run: a wheel of radius 0.5 turning at 20 rad/s rolls at 10
    // m/s, so 100 steps of 0.02 s take it about 20 m at most, well short of x = 60.
    std::vector<Vector2> road{{-20.0f, 0.0f}, {60.0f, 0.0f}};
    if (c.rightToLeft) std::reverse(road.begin(), road.end());
    AddChain("road", road);
    // The centre starts at 0.6 with a radius of 0.5, so the wheel drops 0.1 m onto the road and
    // has to be stopped by it.
    PhysicsTest::WheelRig rig = AddWheel("wheel", {0.0f, 0.6f, 0.0f}, 0.5f);
    rig.joint->SetUseMotor(true);
    rig.joint->SetMotorSpeed(20.0f);

    Step(100);

    float x = rig.wheelBody->GetPosition().x;
    float y = rig.wheelBody->GetPosition().y;
    if (c.solidFromAbove) {
        EXPECT_NEAR(y, 0.5f, 0.1f) << "the wheel should rest on the road";
        EXPECT_GT(x, 5.0f) << "a positive motor speed should roll the wheel towards +x";
        EXPECT_GT(rig.wheelBody->GetLinearVelocity().x, 3.0f);
        EXPECT_GT(rig.joint->GetJointSpeed(), 0.0f) << "joint speed shares the motor's forward-positive sign";
        EXPECT_LT(rig.wheelBody->GetAngularVelocity(), 0.0f) << "rolling forward is turning clockwise";
        EXPECT_FLOAT_EQ(rig.joint->GetMotorSpeed(), 20.0f);
    } else {
        EXPECT_LT(y, -5.0f) << "a road listed left to right is open from above";
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, ChainDirectionTest,
                         ::testing::Values(ChainCase{"RightToLeft", true, true},
                                           ChainCase{"LeftToRight", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChainCollider2DTest, SeamsBetweenBlocksWithGhostVerticesGiveNoBump) {
    // Five 4 m blocks laid end to end, each its own chain object, as the pooled road blocks are.
    for (int i = 0; i < 5; ++i) {
        float x0 = -4.0f + 4.0f * static_cast<float>(i);
        // Points run right to left so that the top is solid. Block 0 covers -4..0 and block 4
        // covers 12..16, which puts the seams at x = 0, 4, 8 and 12.
        ChainCollider2D& block = AddChain("block" + std::to_string(i), {{x0 + 4.0f, 0.0f}, {x0, 0.0f}});
        // The previous ghost belongs beyond the first point, here the right end, and the next
        // ghost beyond the last. Block 1 runs from 4 to 0 and gets ghosts at 5 and -1, both level
        // with the road, so its ends count as flat ground and not as corners.
        block.SetGhostVertices({x0 + 5.0f, 0.0f}, {x0 - 1.0f, 0.0f});
    }
    PhysicsTest::WheelRig rig = AddWheel("wheel", {-2.0f, 0.5f, 0.0f}, 0.5f);
    rig.joint->SetUseMotor(true);
    rig.joint->SetMotorSpeed(15.0f);
    // Lets the wheel settle first, so that the motor's start is not measured as a bump.
    Step(25);

    float worstVertical = 0.0f;
    float lowest = 10.0f;
    int steps = 0;
    // Stops at 14, before the last block ends at 16, because rolling off the end would look like a
    // bump. The step limit ends the loop if the wheel gets stuck, and the assertion below then
    // reports it.
    while (rig.wheelBody->GetPosition().x < 14.0f && steps < 400) {
        Step();
        ++steps;
        worstVertical = std::max(worstVertical, std::fabs(rig.wheelBody->GetLinearVelocity().y));
        lowest = std::min(lowest, rig.wheelBody->GetPosition().y);
    }
    ASSERT_GE(rig.wheelBody->GetPosition().x, 14.0f) << "the wheel should have crossed all four seams";
    EXPECT_LT(worstVertical, 0.05f) << "a seam kicked the wheel up or down";
    EXPECT_GT(lowest, 0.45f);
}

TEST_F(ChainCollider2DTest, UnsetGhostVerticesContinueTheEndEdgesStraightOn) {
    ChainCollider2D& chain = AddChain("road", {{4.0f, 1.0f}, {0.0f, 1.0f}, {-3.0f, -2.0f}});
    Vector2 prev = chain.GetPrevVertex();
    Vector2 next = chain.GetNextVertex();
    // The first edge, followed backwards from (0, 1) to (4, 1), points along +x, and one unit
    // further is (5, 1).
    EXPECT_NEAR(prev.x, 5.0f, 1e-5f);
    EXPECT_NEAR(prev.y, 1.0f, 1e-5f);
    // The last edge runs from (0, 1) to (-3, -2), a diagonal. One unit along it is sqrt(0.5),
    // about 0.707, on each axis.
    EXPECT_NEAR(next.x, -3.0f - std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(next.y, -2.0f - std::sqrt(0.5f), 1e-5f);
}

struct BadChain {
    const char* name;
    std::vector<Vector2> points;
    bool loop;
    const char* expectedWords;
};

class BadChainTest : public PhysicsScene, public ::testing::WithParamInterface<BadChain> {};

TEST_P(BadChainTest, IsRefusedWithOneErrorNamingTheObjectAndBuildsNothing) {
    // Must exist before the component is added, since the error is logged during AddComponent.
    PhysicsTest::ErrorCapture capture;
    SceneObject& o = scene.CreateObject("broken block");
    ChainCollider2D::Def def;
    def.points = GetParam().points;
    def.loop = GetParam().loop;
    ChainCollider2D& chain = o.AddComponent<ChainCollider2D>(def);

    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("ChainCollider2D on 'broken block'"), std::string::npos) << capture.errors[0];
    EXPECT_NE(capture.errors[0].find(GetParam().expectedWords), std::string::npos) << capture.errors[0];
    EXPECT_FALSE(chain.IsSimulated());
    EXPECT_FALSE(world.RayCast({0.5f, 5.0f}, {0.0f, -1.0f}, 10.0f));
}

// In TinyEdge the first edge is a full metre and the second is 2 mm, so one short edge is enough
// to refuse the whole chain.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadChainTest,
    ::testing::Values(BadChain{"OnePoint", {{0.0f, 0.0f}}, false, "at least 2 points"},
                      BadChain{"TinyEdge", {{2.0f, 0.0f}, {1.0f, 0.0f}, {0.998f, 0.0f}}, false, "longer than 5 mm"},
                      BadChain{"LoopOfTwo", {{2.0f, 0.0f}, {0.0f, 0.0f}}, true, "at least 3 points"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
