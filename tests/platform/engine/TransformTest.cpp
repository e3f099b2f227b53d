/*
 * Checks the maths of world transforms and quaternions, first against values worked out by hand
 * within a small tolerance, then bit for bit. The bitwise tests compare a transform's kept world
 * pose with FromScratch, which recomputes it from local values, and compare shortcut formulas with
 * the full ones. KeptWorldPoseTest reads a leaf's pose, changes something in the tree and reads
 * again, so the order of reads and changes is part of each test. World stamps tell whether a pose
 * may have changed since it was last asked for.
 */
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

using Platform::Quaternion;
using Platform::Vector3;

// Compares each coordinate on its own within 1e-4, which leaves room for the rounding of sines and
// cosines.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldValuesFollowTheParentChain) {
    Platform::Scene scene;
    auto& parent = scene.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    auto& child = scene.CreateObject("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // The local point (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees about z to (0, 2, 0),
    // then moved by the parent's position to (10, 2, 0).
    ExpectNear(child.GetTransform().GetPosition(), {10, 2, 0});
    ExpectNear(child.GetTransform().GetEulerAngles(), {0, 0, 90});

    child.GetTransform().SetPosition({10, 4, 0});
    // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it
    // is (4, 0, 0), and divided by the scale of 2 it is (2, 0, 0).
    ExpectNear(child.GetTransform().GetLocalPosition(), {2, 0, 0});
}

TEST(Transform, ReparentingKeepsWorldPlacementOnlyWhenAsked) {
    Platform::Scene scene;
    auto& a = scene.CreateObject("a");
    a.GetTransform().SetPosition({5, 5, 0});
    auto& b = scene.CreateObject("b");
    b.GetTransform().SetPosition({1, 2, 3});
    b.SetParent(&a, true);
    ExpectNear(b.GetTransform().GetPosition(), {1, 2, 3});
    // The world position is kept, so the local one becomes (1, 2, 3) - (5, 5, 0).
    ExpectNear(b.GetTransform().GetLocalPosition(), {-4, -3, 3});
    // Here the local values are kept instead. With no parent they are the world values, so the
    // object jumps to (-4, -3, 3).
    b.SetParent(nullptr, false);
    ExpectNear(b.GetTransform().GetPosition(), {-4, -3, 3});
}

TEST(Quaternion, EulerRoundTripsAndComposesZThenXThenY) {
    // 270 has to come back as 270 and not as -90, which is the same turn.
    const Vector3 cases[] = {{0, 0, 30}, {10, 20, 30}, {0, 270, 0}, {45, 0, 0}};
    for (Vector3 e : cases) {
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e);
    }
    // This input tells the orders apart: z first takes (1, 0, 0) to (0, 1, 0), which the y turn
    // leaves alone, while y first would end at (0, 0, -1).
    Quaternion q = Quaternion::Euler(0, 90, 90);
    ExpectNear(q * Vector3{1, 0, 0}, Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0}));
}

}  // namespace

namespace {

TEST(Transform, OneWalkWorldPoseEqualsTheSeparateGettersBitForBit) {
    // The bots' results depend on the float values being exactly those of the getters.
    Platform::Scene scene;
    // Null for the first link, which makes it a root. Each later link hangs on the one before,
    // giving a chain six deep.
    Platform::SceneObject* object = nullptr;
    for (int i = 0; i < 6; ++i) {
        object = &scene.CreateObject("link", object);
        object->GetTransform().SetLocalPosition({0.3f * static_cast<float>(i) + 0.1f, -0.7f, 0.2f});
        object->GetTransform().SetLocalEulerAngles({11.0f * static_cast<float>(i), 7.0f, 33.0f});
        object->GetTransform().SetLocalScale({1.1f, 0.9f + 0.05f * static_cast<float>(i), 1.3f});
    }
    const Platform::Transform& t = object->GetTransform();
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    // One call fills position, rotation and scale. The checks below use plain equality, because a
    // different order of multiplying or normalising would already shift the last bits.
    t.GetWorld(position, rotation, scale);
    const Vector3 expectedPosition = t.GetPosition();
    const Quaternion expectedRotation = t.GetRotation();
    const Vector3 expectedScale = t.GetLossyScale();
    EXPECT_EQ(position.x, expectedPosition.x);
    EXPECT_EQ(position.y, expectedPosition.y);
    EXPECT_EQ(position.z, expectedPosition.z);
    EXPECT_EQ(rotation.x, expectedRotation.x);
    EXPECT_EQ(rotation.y, expectedRotation.y);
    EXPECT_EQ(rotation.z, expectedRotation.z);
    EXPECT_EQ(rotation.w, expectedRotation.w);
    EXPECT_EQ(scale.x, expectedScale.x);
    EXPECT_EQ(scale.y, expectedScale.y);
    EXPECT_EQ(scale.z, expectedScale.z);
    // Going out and back rounds on the way, so this round trip is only held to a tolerance.
    const Vector3 back = t.InverseTransformPoint(t.TransformPoint({0.5f, -1.0f, 2.0f}));
    EXPECT_NEAR(back.x, 0.5f, 1e-4f);
    EXPECT_NEAR(back.y, -1.0f, 1e-4f);
    EXPECT_NEAR(back.z, 2.0f, 1e-4f);
}

}  // namespace

namespace {

using Platform::SceneObject;
using Platform::Transform;

// Stricter than ==, which takes -0.0f and 0.0f for equal. Their sign bits differ, so they fail
// here.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

::testing::AssertionResult SameBits(Vector3 a, Vector3 b) {
    // Both values go into the failure message, but at the stream's default precision two floats
    // can print alike and still differ in their last bits.
    if (SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not bit for bit (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult SameBits(Quaternion a, Quaternion b) {
    if (SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                         << ") is not bit for bit (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w
                                         << ")";
}

// FromScratch fills this by position, so the order of the fields matters.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

/// The world pose worked out from the local values alone, walking the whole chain every time.
Pose FromScratch(const SceneObject& object) {
    const Transform& t = object.GetTransform();
    // A root has nothing above it, so its local values are its world pose, and the recursion ends
    // here.
    if (!object.GetParent()) return {t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale()};
    const Pose up = FromScratch(*object.GetParent());
    // The order is part of the expected result: scale, turn, then move, with the rotation
    // normalised at each level. The result is compared bit for bit, so an equivalent formula that
    // rounds differently would make the tests fail.
    return {up.position + up.rotation * Vector3::Scale(up.scale, t.GetLocalPosition()),
            (up.rotation * t.GetLocalRotation()).Normalized(), Vector3::Scale(up.scale, t.GetLocalScale())};
}

/// Two branches under one root; the leaf's pose is read (and so kept) before every change, so a
/// change that fails to reach it shows as a stale pose.
class KeptWorldPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        int i = 0;
        for (SceneObject* o : {&root, &arm, &hand, &leaf, &other}) {
            // Runs from 1 for root to 5 for other, so no two objects share a pose. The leaf gets
            // 4: position (1.2, -0.8, 0.1), angles (28, 3, 44) and scale (1.4, 0.9, 1.2).
            const float f = static_cast<float>(++i);
            o->GetTransform().SetLocalPosition({0.3f * f, -0.2f * f, 0.1f});
            o->GetTransform().SetLocalEulerAngles({7.0f * f, 3.0f, 11.0f * f});
            o->GetTransform().SetLocalScale({1.0f + 0.1f * f, 0.9f, 1.2f});
        }
    }

    ::testing::AssertionResult LeafIsFresh() const {
        const Transform& t = leaf.GetTransform();
        const Pose expected = FromScratch(leaf);
        // The getters, GetWorld and TransformPoint are checked one after another, and the first
        // mismatch is returned with its name. Calling them also makes the transform keep its pose,
        // which the next change then has to invalidate.
        if (auto r = SameBits(t.GetPosition(), expected.position); !r) return r << " (position)";
        if (auto r = SameBits(t.GetRotation(), expected.rotation); !r) return r << " (rotation)";
        if (auto r = SameBits(t.GetLossyScale(), expected.scale); !r) return r << " (scale)";
        Vector3 p;
        Quaternion q;
        Vector3 s;
        t.GetWorld(p, q, s);
        if (auto r = SameBits(p, expected.position); !r) return r << " (GetWorld position)";
        return SameBits(t.TransformPoint({1, 2, 3}),
                        expected.position + expected.rotation * Vector3::Scale(expected.scale, {1, 2, 3}));
    }

    // Members are initialised in the order they are declared, so the scene comes first and each
    // parent stands before its children.
    Platform::Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& arm = scene.CreateObject("arm", &root);
    SceneObject& hand = scene.CreateObject("hand", &arm);
    SceneObject& leaf = scene.CreateObject("leaf", &hand);
    SceneObject& other = scene.CreateObject("other", &root);
};

TEST_F(KeptWorldPoseTest, EveryChangeAboveTheLeafReachesIt) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The cases run in sequence on the same tree and build on each other: the hand is moved to the
    // other branch before it is moved back, and once the arm is at the scene root the leaf no
    // longer depends on root.
    const Case cases[] = {
        {"root moved",
         [&] {
             root.GetTransform().SetLocalPosition({4, 5, 6});
         }},
        {"arm turned",
         [&] {
             arm.GetTransform().SetLocalEulerAngles({0, 0, 77});
         }},
        {"arm scaled",
         [&] {
             arm.GetTransform().SetLocalScale({2, 3, 0.5f});
         }},
        {"hand placed in the world",
         [&] {
             hand.GetTransform().SetPosition({-1, 8, 2});
         }},
        {"hand turned in the world", [&] { hand.GetTransform().SetRotation(Quaternion::Euler(10, 20, 30)); }},
        {"arm rotated locally",
         [&] {
             arm.GetTransform().Rotate({0, 45, 0}, true);
         }},
        {"arm rotated in world axes",
         [&] {
             arm.GetTransform().Rotate({0, 0, 30}, false);
         }},
        {"root moved by physics",
         [&] {
             // A separate way of setting the pose, which must reach objects below just as the
             // ordinary setters do.
             root.GetTransform().SetWorldPoseFromPhysics({9, -3, 0}, Quaternion::Euler(0, 0, 12));
         }},
        {"hand moved to the other branch, world kept", [&] { hand.SetParent(&other, true); }},
        {"hand moved back, local kept", [&] { hand.SetParent(&arm, false); }},
        {"arm taken to the scene root", [&] { arm.SetParent(nullptr, false); }},
        {"leaf itself moved",
         [&] {
             leaf.GetTransform().SetLocalPosition({0, 0, -2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test if the pose is already stale, so that a failure is not blamed on the
        // change that comes next.
        ASSERT_TRUE(LeafIsFresh());
        c.change();
        EXPECT_TRUE(LeafIsFresh());
    }
}

TEST_F(KeptWorldPoseTest, ANewParentIsNoticedWhateverElseStaysTheSame) {
    // Two parents whose poses were each worked out once, so their stamps agree.
    SceneObject& first = scene.CreateObject("first");
    SceneObject& second = scene.CreateObject("second");
    first.GetTransform().SetLocalPosition({1, 0, 0});
    second.GetTransform().SetLocalPosition({0, 7, 0});
    // The precondition of the test: with equal stamps, a child that compared only its parent's
    // stamp would miss the switch from first to second.
    ASSERT_EQ(first.GetTransform().GetWorldStamp(), second.GetTransform().GetWorldStamp());
    SceneObject& child = scene.CreateObject("child", &first);
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // This read makes the child keep a pose based on first, (1, 0, 0) + (0, 0, 1). After the
    // switch the same local position has to give (0, 7, 0) + (0, 0, 1).
    EXPECT_TRUE(SameBits(child.GetTransform().GetPosition(), {1, 0, 1}));
    child.SetParent(&second, false);
    EXPECT_TRUE(SameBits(child.GetTransform().GetPosition(), {0, 7, 1}));
}

TEST_F(KeptWorldPoseTest, ATreeBuiltLooseThenAttachedTakesItsNewParentsPose) {
    // A template reads its world pose while it is still detached, before the scene hangs it on
    // its parent without going through SetParent.
    Vector3 seenWhileBuilding;
    Platform::Prefab prefab("Loose", [&](SceneObject& top) {
        top.GetTransform().SetLocalPosition({1, 1, 0});
        SceneObject& child = scene.CreateObject("child", &top);
        child.GetTransform().SetLocalPosition({0, 2, 0});
        // Reading here works the pose out without an outer parent, (1, 1, 0) + (0, 2, 0) = (1, 3,
        // 0). That value must not survive once the tree hangs under the leaf, which is moved,
        // turned and scaled.
        seenWhileBuilding = child.GetTransform().GetPosition();
    });
    SceneObject& made = scene.Instantiate(prefab, &leaf);
    EXPECT_TRUE(SameBits(seenWhileBuilding, {1, 3, 0}));
    SceneObject& child = *made.GetChildren().front();
    EXPECT_TRUE(SameBits(child.GetTransform().GetPosition(), FromScratch(child).position));
    EXPECT_TRUE(SameBits(child.GetTransform().GetRotation(), FromScratch(child).rotation));
}

TEST_F(KeptWorldPoseTest, StampMovesOnlyWhenThePoseCanHaveChanged) {
    const Transform& t = leaf.GetTransform();
    // Sets the rotation before the first stamp is taken, so that setting identity again further
    // down really is a rewrite of the same value.
    hand.GetTransform().SetLocalRotation(Quaternion::Identity());
    const std::uint64_t first = t.GetWorldStamp();
    EXPECT_EQ(t.GetWorldStamp(), first) << "asking again remakes nothing";
    // Rewriting the values already held, as followers do every step, keeps the pose.
    arm.GetTransform().SetLocalPosition(arm.GetTransform().GetLocalPosition());
    arm.GetTransform().SetLocalScale(arm.GetTransform().GetLocalScale());
    hand.GetTransform().SetLocalRotation(Quaternion::Identity());
    EXPECT_EQ(t.GetWorldStamp(), first);
    other.GetTransform().SetLocalPosition({5, 5, 5});
    EXPECT_EQ(t.GetWorldStamp(), first) << "a sibling branch is not above the leaf";
    // Only z changes, from 1.2 to 2, and y from 0.9 to 1. A change of scale two levels above the
    // arm's child must still give the leaf a new stamp.
    root.GetTransform().SetLocalScale({1, 1, 2});
    const std::uint64_t second = t.GetWorldStamp();
    EXPECT_NE(second, first);
    hand.SetParent(&other, false);
    // Stamps are only compared for being equal or not, so nothing here relies on how far or in
    // which direction they move.
    EXPECT_NE(t.GetWorldStamp(), second);
}

TEST(Quaternion, ShortcutsGiveTheBitsOfTheFullFormulas) {
    // Exactly unit ones skip the square root; others, signed zeros among them, must not change.
    const Quaternion quaternions[] = {
        {0, 0, 0, 1},
        {-0.0f, 0, -0.0f, 1},
        {0.6f, 0.8f, 0, 0},
        {0, 0, 0.38268343f, 0.92387953f},
        {0.1f, 0.2f, 0.3f, 0.9f},
        {2, 0, 0, 0},
        {0.5f, 0.5f, 0.5f, 0.5f},
        Quaternion::Euler(13, 27, 91) * Quaternion::Euler(1, 2, 3),
    };
    for (const Quaternion q : quaternions) {
        // The full formula, with the root and the divisions worked out even for unit input. For
        // (2, 0, 0, 0) the length is 2 and the result (1, 0, 0, 0), and dividing -0.0f by 1 keeps
        // its sign.
        const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        EXPECT_TRUE(SameBits(q.Normalized(), {q.x / l, q.y / l, q.z / l, q.w / l}));
    }
    // Euler angles are three turns about the unit axes; zero angles must still give signed zeros.
    const Vector3 angles[] = {{0, 0, 0},   {-0.0f, 180, -0.0f}, {0, -3, 0},      {90, 0, 0},
                              {0, 0, -45}, {10, 20, 30},        {1e-30f, 0, 360}};
    for (const Vector3 e : angles) {
        SCOPED_TRACE(::testing::Message() << e.x << ", " << e.y << ", " << e.z);
        // The axis must have length 1. The products are worked out even where the axis is 0: for
        // -45 degrees s is negative, so 0 * s is -0.0f, and a shortcut that simply writes 0 there
        // would fail SameBits.
        auto turn = [](float degrees, Vector3 axis) {
            const float half = degrees * Platform::Mathf::Deg2Rad * 0.5f;
            const float s = std::sin(half);
            return Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
        };
        // The rightmost turn acts first, so this is z, then x, then y. An angle of 360 has a half
        // angle of 180 and a cosine of -1, so it does not give the bits of a zero turn.
        const Quaternion full = turn(e.y, {0, 1, 0}) * turn(e.x, {1, 0, 0}) * turn(e.z, {0, 0, 1});
        EXPECT_TRUE(SameBits(Quaternion::Euler(e), full.Normalized()));
        // Axes of length 3 and 2 must give the same bits as the unit axis, so AngleAxis has to
        // bring them to length 1 itself.
        EXPECT_TRUE(SameBits(Quaternion::AngleAxis(e.x, {3, 0, 0}), turn(e.x, {1, 0, 0})));
        EXPECT_TRUE(SameBits(Quaternion::AngleAxis(e.y, {0, 2, 0}), turn(e.y, {0, 1, 0})));
    }
}

TEST(Transform, RotateByChangingAnglesTurnsByEachOneAsked) {
    Platform::Scene scene;
    Transform& spun = scene.CreateObject("spun").GetTransform();
    Quaternion expected;
    // Angles repeat, change and then return to an earlier value, so a turn remembered from the
    // previous call and wrongly reused would show. The -0.0f entry equals 0 under == but still has
    // to match bit for bit.
    const Vector3 turns[] = {{0, 3, 0}, {0, 3, 0}, {0, -0.0f, 0}, {5, 0, 0}, {0, 3, 0}};
    for (const Vector3 degrees : turns) {
        spun.Rotate(degrees, true);
        // Multiplying on the right turns about the object's own axes, matching the true passed to
        // Rotate. Normalising after each turn is needed as well, since rounding carries on from
        // one turn to the next.
        expected = (expected * Quaternion::Euler(degrees)).Normalized();
        EXPECT_TRUE(SameBits(spun.GetLocalRotation(), expected)) << degrees.x << ", " << degrees.y;
    }
}

}  // namespace
