/*
 * Checks which 3D volumes the trigger system pairs up, and which enter and exit hooks follow,
 * while objects are moved, resized, switched or destroyed between steps. The scene tests place
 * trigger coins near plain probes, attach a ContactRecorder that logs hook calls as text, call
 * Step, and then read the log or ask the system for its pairs. One seeded random test compares
 * those pairs with a brute-force check of every pair. A last table tests the overlap geometry on
 * hand-built volumes, with no scene at all.
 */
#include "platform/physics/BoxCollider3D.h"
#include "platform/physics/SphereCollider3D.h"

#include "PhysicsTestScene.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace Platform;
using PhysicsTest::ContactRecorder;
using PhysicsTest::PhysicsScene;

class TriggerSystem3DTest : public PhysicsScene {
protected:
    // Trigger sphere of radius 0.4 without a rigid body, so it stays where the test puts it.
    // Listeners are left to the caller.
    SceneObject& AddCoin(const std::string& name, Vector3 at) {
        SceneObject& coin = scene.CreateObject(name);
        coin.GetTransform().SetPosition(at);
        SphereCollider3D::Def def;
        def.radius = 0.4f;
        def.collider.isTrigger = true;
        coin.AddComponent<SphereCollider3D>(def);
        return coin;
    }
    // Plain box reaching 0.5 from its centre along x and y and 0.25 along z. Not being a trigger,
    // it pairs with coins but not with another probe.
    SceneObject& AddWheelProbe(const std::string& name, Vector3 at) {
        SceneObject& wheel = scene.CreateObject(name);
        wheel.GetTransform().SetPosition(at);
        BoxCollider3D::Def def;
        def.size = {1.0f, 1.0f, 0.5f};
        wheel.AddComponent<BoxCollider3D>(def);
        return wheel;
    }
};

// One placement of a wheel probe against a coin box at the origin, and whether the two should
// meet. Lanes differ only in depth, at z 0 and z 1.
struct LaneCase {
    const char* name;
    float wheelZ;
    Vector3 coinBoxSize;
    bool taken;
};

class LaneTest : public TriggerSystem3DTest, public ::testing::WithParamInterface<LaneCase> {};

TEST_P(LaneTest, ACoinIsTakenOnlyFromItsOwnLaneUnlessItsVolumeSpansBoth) {
    const LaneCase& c = GetParam();
    SceneObject& coin = scene.CreateObject("coin");
    BoxCollider3D::Def def;
    def.size = c.coinBoxSize;
    def.collider.isTrigger = true;
    // A box deeper than 1.5 is shifted half a lane: depth 2 centred on 0.5 spans z -0.5 to 1.5 and
    // covers both lanes. The 0.4 deep box stays centred and spans only -0.2 to 0.2.
    def.collider.center = {0.0f, 0.0f, c.coinBoxSize.z > 1.5f ? 0.5f : 0.0f};
    coin.AddComponent<BoxCollider3D>(def);
    auto& coinLog = coin.AddComponent<ContactRecorder>();
    // The small x and y offsets keep the boxes overlapping in the side view in all the cases, so
    // depth alone decides. At z 1 the probe spans 0.75 to 1.25.
    SceneObject& wheel = AddWheelProbe("wheel", {0.2f, 0.1f, c.wheelZ});
    auto& wheelLog = wheel.AddComponent<ContactRecorder>();

    // Three steps rather than one, so an enter hook repeated while the overlap lasts would show as
    // a count above 1.
    Step(3);
    EXPECT_EQ(coinLog.triggerEnters3D, c.taken ? 1 : 0);
    EXPECT_EQ(wheelLog.triggerEnters3D, c.taken ? 1 : 0);
}

// The closing lambda turns the case name into the test's suffix, so a new case needs a name that
// is unique, not empty and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Lanes, LaneTest,
                         ::testing::Values(LaneCase{"SameLane", 0.0f, {0.8f, 0.8f, 0.4f}, true},
                                           LaneCase{"OtherLane", 1.0f, {0.8f, 0.8f, 0.4f}, false},
                                           LaneCase{"SpanningBothLanes", 1.0f, {0.8f, 0.8f, 2.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerSystem3DTest, EnterOnceWhileOverlappingThenExitWhenApart) {
    SceneObject& coin = AddCoin("coin", {0.0f, 0.0f, 0.0f});
    auto& coinLog = coin.AddComponent<ContactRecorder>();
    // The probe spans x 0 to 1 and the coin reaches 0.4, so they overlap from the first step. Ten
    // steps must still log a single enter.
    SceneObject& wheel = AddWheelProbe("wheel", {0.5f, 0.0f, 0.0f});
    Step(10);
    EXPECT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:wheel"}));
    EXPECT_TRUE(triggers.AreOverlapping(*coin.GetComponent<Collider3D>(), *wheel.GetComponent<Collider3D>()));

    // At y 2 the probe's lower face is at 1.5, clear of the coin's top at 0.4.
    wheel.GetTransform().SetPosition({0.5f, 2.0f, 0.0f});
    Step(3);
    EXPECT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:wheel", "exit3d:wheel"}));
    EXPECT_EQ(triggers.GetOverlapCount(), 0);

    SceneObject& other = AddWheelProbe("plain", {0.0f, 0.0f, 0.0f});
    // The second probe lands exactly on the first, so only the missing trigger flag can keep the
    // count at 0.
    other.GetTransform().SetPosition({0.5f, 2.0f, 0.0f});
    Step();
    EXPECT_EQ(triggers.GetOverlapCount(), 0) << "two plain colliders never pair";
}

/// Goes back to the pool the moment a wheel touches it, as a collected coin does. Neighbouring coins
/// (triggers themselves) overlap too and are ignored.
class SelfCollectingCoin : public Component {
public:
    int taken = 0;

protected:
    void OnTriggerEnter(Collider3D& other) override {
        // The two coins sit 0.3 apart with radius 0.4 each. Without this check they would switch
        // each other off in the first step, before the wheel arrives.
        if (other.IsTrigger()) return;
        ++taken;
        // Runs while the trigger system is still delivering this step's hooks, so delivery has to
        // cope with a volume going inactive under it.
        GetObject().SetActive(false);
    }
};

TEST_F(TriggerSystem3DTest, ACoinSwitchingItselfOffInsideItsHookEndsCleanly) {
    SceneObject& first = AddCoin("first", {0.0f, 0.0f, 0.0f});
    SceneObject& second = AddCoin("second", {0.3f, 0.0f, 0.0f});
    auto& firstCoin = first.AddComponent<SelfCollectingCoin>();
    auto& secondCoin = second.AddComponent<SelfCollectingCoin>();
    SceneObject& wheel = AddWheelProbe("wheel", {5.0f, 0.0f, 0.0f});
    auto& wheelLog = wheel.AddComponent<ContactRecorder>();
    Step();
    wheel.GetTransform().SetPosition({0.2f, 0.0f, 0.0f});
    Step();

    EXPECT_EQ(firstCoin.taken, 1);
    EXPECT_EQ(secondCoin.taken, 1);
    // All four lines belong to the one step after the move. A coin going inactive in its own hook
    // must not swallow the other coin's enter, nor leave the wheel without an exit for either.
    EXPECT_EQ(wheelLog.lines,
              (std::vector<std::string>{"enter3d:first", "enter3d:second", "exit3d:first", "exit3d:second"}));
    Step(5);
    EXPECT_EQ(wheelLog.lines.size(), 4u) << "nothing more once both coins are gone";

    // Neither object has moved since the coin went inactive, so the new enter depends on the old
    // pair having been fully ended.
    first.SetActive(true);
    Step();
    EXPECT_EQ(firstCoin.taken, 2) << "a coin back from the pool can be taken again";
}

TEST_F(TriggerSystem3DTest, VolumesFollowWhatMovesThemWithoutBeingToldEveryStep) {
    SceneObject& coin = AddCoin("coin", {0.0f, 0.0f, 0.0f});
    auto& coinLog = coin.AddComponent<ContactRecorder>();

    // A probe hanging under a falling ball: only the physics moves it, and it passes the coin.
    RigidBody2D& ball = AddBall("ball", {0.0f, 3.0f, 0.0f}, 0.2f);
    SceneObject& hanger = scene.CreateObject("hanger", &ball.GetObject());
    SphereCollider3D::Def probe;
    probe.radius = 0.1f;
    hanger.AddComponent<SphereCollider3D>(probe);
    // A probe whose parent is moved by code, and one that only grows.
    SceneObject& arm = scene.CreateObject("arm");
    arm.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    SceneObject& hand = AddWheelProbe("hand", {10.0f, 0.0f, 0.0f});
    // True keeps the hand's world position. It already sits where the arm is, so its local offset
    // is zero and moving the arm to x 0.3 brings it into the coin.
    hand.SetParent(&arm, true);
    SceneObject& grower = scene.CreateObject("grower");
    grower.GetTransform().SetPosition({-1.0f, 0.0f, 0.0f});
    SphereCollider3D::Def small;
    small.radius = 0.1f;
    auto& growing = grower.AddComponent<SphereCollider3D>(small);
    // Establishes the starting placement with nothing touching the coin. The grower's edge is at x
    // -0.9 and the coin's at -0.4.
    Step();
    EXPECT_TRUE(coinLog.lines.empty());

    arm.GetTransform().SetPosition({0.3f, 0.0f, 0.0f});
    Step();
    EXPECT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:hand"})) << "moving a parent moves the volume";

    // The centres are 1 apart, so radii 0.7 + 0.4 = 1.1 reach where 0.1 + 0.4 did not. Nothing
    // moves here, which means a size change alone has to refresh the volume.
    growing.SetRadius(0.7f);
    Step();
    EXPECT_EQ(coinLog.lines.back(), "enter3d:grower") << "a larger radius reaches the coin";

    // The log keeps its whole history and is read again after each step, so the hanger's lines are
    // gathered once each in order of appearance. Falling from y 3 to -0.5, where the probe leaves
    // the coin, takes about 0.85 s or 42 steps, inside the 60 allowed.
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        Step();
        for (const std::string& line : coinLog.lines) {
            if (line.find("hanger") != std::string::npos && std::find(seen.begin(), seen.end(), line) == seen.end())
                seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"enter3d:hanger", "exit3d:hanger"}))
        << "a body carries its child's volume through the coin and out again";
}

TEST_F(TriggerSystem3DTest, ABodyAddedLaterCarriesAVolumeThatWasStill) {
    SceneObject& coin = AddCoin("coin", {0.0f, -2.0f, 0.0f});
    auto& coinLog = coin.AddComponent<ContactRecorder>();
    SceneObject& rock = AddWheelProbe("rock", {0.0f, 1.0f, 0.0f});
    // Several steps without any movement come first, so the volume is known to the system as a
    // still one before it gets a body.
    Step(3);
    EXPECT_TRUE(coinLog.lines.empty());

    rock.AddComponent<RigidBody2D>();
    CircleCollider2D::Def shape;
    shape.radius = 0.2f;
    rock.AddComponent<CircleCollider2D>(shape);
    // The box's lower face starts at y 0.5 and meets the coin's top at -1.6 after falling 2.1,
    // which takes about 0.65 s. Sixty steps are 1.2 s.
    Step(60);
    ASSERT_FALSE(coinLog.lines.empty()) << "the volume falls with its new body";
    // Only the first line is compared, because by now the rock has fallen well past the coin and
    // its exit may be logged too.
    EXPECT_EQ(coinLog.lines.front(), "enter3d:rock");
}

TEST_F(TriggerSystem3DTest, SwitchingAVolumeOffAndOnBetweenStepsMeetsItsNeighboursAgain) {
    SceneObject& coin = AddCoin("coin", {0.0f, 0.0f, 0.0f});
    auto& coinLog = coin.AddComponent<ContactRecorder>();
    SceneObject& wheel = AddWheelProbe("wheel", {0.3f, 0.0f, 0.0f});
    Collider3D& wheelVolume = *wheel.GetComponent<Collider3D>();
    Step();
    ASSERT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:wheel"}));

    // With no step in between, the volume looks the same before and after. The old pair must still
    // end and a new one begin, in that order.
    wheelVolume.SetEnabled(false);
    wheelVolume.SetEnabled(true);
    Step();
    EXPECT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:wheel", "exit3d:wheel", "enter3d:wheel"}));

    // The volumes still overlap in space, but a pair needs at least one trigger, so clearing the
    // flag has to end it with an exit.
    coin.GetComponent<Collider3D>()->SetTrigger(false);
    Step();
    EXPECT_EQ(coinLog.lines.back(), "exit3d:wheel") << "two plain volumes no longer pair";
    EXPECT_EQ(triggers.GetOverlapCount(), 0);
}

/// Many volumes moved, resized, switched, re-flagged, created and destroyed at random, some carried
/// by falling bodies, some by moved parents: after every step the overlaps reported must be exactly
/// the pairs a test of every pair at the current placement finds.
TEST_F(TriggerSystem3DTest, OverlapsAlwaysMatchATestOfEveryPair) {
    // The fixed seed repeats the same sequence on each run with a given standard library, so the
    // step number in a failure message can be reached again.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    // Both bounds of the distribution are inclusive, hence n - 1. Passing 0 would wrap to a huge
    // upper bound, so n must be at least 1.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    std::vector<SceneObject*> parents;
    for (int i = 0; i < 3; ++i) {
        SceneObject& p = scene.CreateObject("parent" + std::to_string(i));
        p.GetTransform().SetPosition({uniform(-4.0f, 4.0f), uniform(-2.0f, 2.0f), 0.0f});
        parents.push_back(&p);
    }
    std::vector<Collider3D*> volumes;
    int made = 0;
    // Builds one object in lane z 0 or 1, under a parent one time in three, and appends its
    // colliders to volumes. One object in four gets two colliders, which exercises the rule that
    // volumes of the same object do not pair.
    auto make = [&]() {
        SceneObject* parent = pick(3) == 0 ? parents[pick(parents.size())] : nullptr;
        SceneObject& o = scene.CreateObject("v" + std::to_string(made++), parent);
        o.GetTransform().SetPosition({uniform(-5.0f, 5.0f), uniform(-3.0f, 3.0f), pick(2) == 0 ? 0.0f : 1.0f});
        o.GetTransform().SetEulerAngles({0.0f, 0.0f, uniform(0.0f, 90.0f)});
        int shapes = pick(4) == 0 ? 2 : 1;
        for (int s = 0; s < shapes; ++s) {
            if (pick(2) == 0) {
                SphereCollider3D::Def def;
                def.radius = uniform(0.2f, 1.0f);
                def.collider.isTrigger = pick(2) == 0;
                volumes.push_back(&o.AddComponent<SphereCollider3D>(def));
            } else {
                BoxCollider3D::Def def;
                def.size = {uniform(0.2f, 2.0f), uniform(0.2f, 2.0f), uniform(0.2f, 1.5f)};
                def.collider.isTrigger = pick(2) == 0;
                def.collider.center = {uniform(-0.3f, 0.3f), 0.0f, 0.0f};
                volumes.push_back(&o.AddComponent<BoxCollider3D>(def));
            }
        }
    };
    for (int i = 0; i < 40; ++i) make();

    // Gives the span of a volume along world x. For a box each axis adds its x part times the half
    // extent: half extents of 1 turned 45 degrees about z reach 0.707 + 0.707 + 0 = 1.414 from the
    // centre. A sphere simply reaches its radius.
    auto reachX = [](const Collider3D::Volume& v, float& lo, float& hi) {
        float reach = v.radius;
        if (v.shape == Collider3D::Volume::Shape::Box) {
            reach = std::fabs(v.axes[0].x) * v.halfExtents.x + std::fabs(v.axes[1].x) * v.halfExtents.y +
                    std::fabs(v.axes[2].x) * v.halfExtents.z;
        }
        lo = v.center.x - reach;
        hi = v.center.x + reach;
    };
    int overlapsSeen = 0;
    for (int step = 0; step < 300; ++step) {
        // Three changes fall between two steps, so one object may be moved, switched off and
        // destroyed before the trigger system next looks at it.
        for (int op = 0; op < 3; ++op) {
            Collider3D& v = *volumes[pick(volumes.size())];
            SceneObject& o = v.GetObject();
            switch (pick(8)) {
                case 0:
                    // The object's own z is passed back in, so a random move does not change its
                    // lane.
                    o.GetTransform().SetPosition(
                        {uniform(-5.0f, 5.0f), uniform(-3.0f, 3.0f), o.GetTransform().GetPosition().z});
                    break;
                case 1: {
                    SceneObject& p = *parents[pick(parents.size())];
                    // The position drifts by up to 0.5 a time, while the scale is set outright
                    // rather than multiplied, so it stays within 0.5 to 1.5 however often a parent
                    // is picked.
                    p.GetTransform().SetPosition(p.GetTransform().GetPosition() +
                                                 Vector3(uniform(-0.5f, 0.5f), 0.0f, 0.0f));
                    p.GetTransform().SetLocalScale(Vector3::One() * uniform(0.5f, 1.5f));
                    break;
                }
                case 2:
                    // At most one of the two casts succeeds, as a volume is either a sphere or a
                    // box.
                    if (auto* ball = dynamic_cast<SphereCollider3D*>(&v)) ball->SetRadius(uniform(0.2f, 1.0f));
                    if (auto* box = dynamic_cast<BoxCollider3D*>(&v)) box->SetSize({uniform(0.2f, 2.0f), 1.0f, 1.0f});
                    break;
                case 3:
                    v.SetTrigger(!v.IsTrigger());
                    break;
                case 4:
                    v.SetEnabled(!v.IsEnabled());
                    break;
                case 5:
                    o.SetActive(!o.IsActiveSelf());
                    break;
                case 6:
                    // A body goes only to an object that has neither a body nor a parent, and then
                    // one time in four. The low gravity scale makes it sink slowly, so it lingers
                    // among the other volumes.
                    if (!o.GetComponent<RigidBody2D>() && o.GetParent() == nullptr && pick(4) == 0) {
                        RigidBody2D::Def falling;
                        falling.gravityScale = 0.2f;
                        o.AddComponent<RigidBody2D>(falling);
                    }
                    break;
                default: {
                    // Pointers to all of the object's colliders leave the list before the object
                    // is destroyed, since they would dangle afterwards and there may be two of
                    // them. The make call then adds at least one volume, so pick never draws from
                    // an empty list.
                    std::erase_if(volumes, [&](Collider3D* c) { return &c->GetObject() == &o; });
                    scene.DestroyImmediate(o);
                    make();
                    break;
                }
            }
        }
        Step();

        int expected = 0;
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            for (std::size_t j = i + 1; j < volumes.size(); ++j) {
                const Collider3D& a = *volumes[i];
                const Collider3D& b = *volumes[j];
                // A pair counts when both volumes are active, at least one is a trigger and they
                // belong to different objects. As j starts past i, each pair is visited once.
                bool pair = a.IsActiveAndEnabled() && b.IsActiveAndEnabled() && (a.IsTrigger() || b.IsTrigger()) &&
                            &a.GetObject() != &b.GetObject();
                if (pair) {
                    const Collider3D::Volume va = a.GetWorldVolume();
                    const Collider3D::Volume vb = b.GetWorldVolume();
                    float aLo, aHi, bLo, bHi;
                    reachX(va, aLo, aHi);
                    reachX(vb, bLo, bHi);
                    // The volumes were taken from the current placement just above. Spans that
                    // only touch still count as meeting, and the exact shape test has to agree as
                    // well.
                    pair = aLo <= bHi && bLo <= aHi && Collider3D::Overlap(va, vb);
                }
                expected += pair ? 1 : 0;
                ASSERT_EQ(triggers.AreOverlapping(a, b), pair)
                    << "step " << step << ": " << a.GetObject().GetName() << " and " << b.GetObject().GetName();
            }
        }
        // The loop above asks only about volumes still in the list. The total also catches a pair
        // the system kept for a volume that has since been destroyed.
        ASSERT_EQ(triggers.GetOverlapCount(), expected) << "step " << step;
        overlapsSeen += expected;
    }
    EXPECT_GT(overlapsSeen, 300) << "the scene should be crowded enough to test something";
}

// Makes a volume directly in world space. The argument half holds half extents, so {1, 1, 1} is a
// cube 2 wide, and rotating the unit vectors keeps the axes at length 1 and perpendicular.
Collider3D::Volume Box(Vector3 centre, Vector3 half, float degreesAboutZ = 0.0f) {
    Collider3D::Volume v;
    v.shape = Collider3D::Volume::Shape::Box;
    v.center = centre;
    v.halfExtents = half;
    Quaternion q = Quaternion::Euler(0.0f, 0.0f, degreesAboutZ);
    v.axes = {q * Vector3(1.0f, 0.0f, 0.0f), q * Vector3(0.0f, 1.0f, 0.0f), q * Vector3(0.0f, 0.0f, 1.0f)};
    return v;
}

// Leaves the shape at the default of Volume, so the table below depends on that default being the
// sphere.
Collider3D::Volume Ball(Vector3 centre, float radius) {
    Collider3D::Volume v;
    v.center = centre;
    v.radius = radius;
    return v;
}

TEST(Collider3DOverlap, ShapesMeetExactlyWhereTheirGeometrySays) {
    struct Case {
        const char* name;
        Collider3D::Volume a;
        Collider3D::Volume b;
        bool overlap;
    };
    // The near misses are chosen so that a coarser test would fail. The ball by the corner is 0.6
    // away along x and along y, each under its radius of 0.8, but the corner itself is 0.6 × √2 ≈
    // 0.85 away. A unit cube turned 45 degrees reaches 1.414 sideways, so from x 2.3 its tip is at
    // 0.89, inside the box face at 1, and from 2.5 it is at 1.09, outside. The parallel bars lie
    // about 0.67 apart across their length, more than their combined 0.4 half thickness.
    const Case cases[] = {
        {"balls apart", Ball({0, 0, 0}, 1.0f), Ball({2.1f, 0, 0}, 1.0f), false},
        {"balls touching", Ball({0, 0, 0}, 1.0f), Ball({0, 2.0f, 0}, 1.0f), true},
        {"ball near box corner", Ball({1.6f, 1.6f, 0}, 0.8f), Box({0, 0, 0}, {1, 1, 1}), false},
        {"ball on box face", Ball({1.7f, 0.9f, 0}, 0.8f), Box({0, 0, 0}, {1, 1, 1}), true},
        {"ball in front of box in z", Ball({0, 0, 1.9f}, 0.8f), Box({0, 0, 0}, {1, 1, 1}), false},
        {"boxes side by side", Box({0, 0, 0}, {1, 1, 1}), Box({2.05f, 0, 0}, {1, 1, 1}), false},
        {"diamond reaching a box", Box({0, 0, 0}, {1, 1, 1}), Box({2.3f, 0, 0}, {1, 1, 1}, 45.0f), true},
        {"diamond short of a box", Box({0, 0, 0}, {1, 1, 1}), Box({2.5f, 0, 0}, {1, 1, 1}, 45.0f), false},
        {"rotated bars crossing", Box({0, 0, 0}, {3, 0.2f, 0.2f}, 30.0f), Box({0, 0, 0}, {3, 0.2f, 0.2f}, -30.0f),
         true},
        {"parallel bars apart", Box({0, 0, 0}, {3, 0.2f, 0.2f}, 30.0f), Box({-0.3f, 0.6f, 0}, {3, 0.2f, 0.2f}, 30.0f),
         false},
    };
    for (const Case& c : cases) {
        // Asked in both orders, because the answer must not depend on which volume comes first,
        // also when a ball meets a box.
        EXPECT_EQ(Collider3D::Overlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(Collider3D::Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

}  // namespace
