#include "platform/physics/BoxCollider3D.h"
#include "platform/physics/SphereCollider3D.h"

#include "PhysicsTestScene.h"

namespace {

using namespace Platform;
using PhysicsTest::ContactRecorder;
using PhysicsTest::PhysicsScene;

class TriggerSystem3DTest : public PhysicsScene {
protected:
    SceneObject& AddCoin(const std::string& name, Vector3 at) {
        SceneObject& coin = scene.CreateObject(name);
        coin.GetTransform().SetPosition(at);
        SphereCollider3D::Def def;
        def.radius = 0.4f;
        def.collider.isTrigger = true;
        coin.AddComponent<SphereCollider3D>(def);
        return coin;
    }
    SceneObject& AddWheelProbe(const std::string& name, Vector3 at) {
        SceneObject& wheel = scene.CreateObject(name);
        wheel.GetTransform().SetPosition(at);
        BoxCollider3D::Def def;
        def.size = {1.0f, 1.0f, 0.5f};
        wheel.AddComponent<BoxCollider3D>(def);
        return wheel;
    }
};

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
    def.collider.center = {0.0f, 0.0f, c.coinBoxSize.z > 1.5f ? 0.5f : 0.0f};
    coin.AddComponent<BoxCollider3D>(def);
    auto& coinLog = coin.AddComponent<ContactRecorder>();
    SceneObject& wheel = AddWheelProbe("wheel", {0.2f, 0.1f, c.wheelZ});
    auto& wheelLog = wheel.AddComponent<ContactRecorder>();

    Step(3);
    EXPECT_EQ(coinLog.triggerEnters3D, c.taken ? 1 : 0);
    EXPECT_EQ(wheelLog.triggerEnters3D, c.taken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lanes, LaneTest,
                         ::testing::Values(LaneCase{"SameLane", 0.0f, {0.8f, 0.8f, 0.4f}, true},
                                           LaneCase{"OtherLane", 1.0f, {0.8f, 0.8f, 0.4f}, false},
                                           LaneCase{"SpanningBothLanes", 1.0f, {0.8f, 0.8f, 2.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerSystem3DTest, EnterOnceWhileOverlappingThenExitWhenApart) {
    SceneObject& coin = AddCoin("coin", {0.0f, 0.0f, 0.0f});
    auto& coinLog = coin.AddComponent<ContactRecorder>();
    SceneObject& wheel = AddWheelProbe("wheel", {0.5f, 0.0f, 0.0f});
    Step(10);
    EXPECT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:wheel"}));
    EXPECT_TRUE(triggers.AreOverlapping(*coin.GetComponent<Collider3D>(), *wheel.GetComponent<Collider3D>()));

    wheel.GetTransform().SetPosition({0.5f, 2.0f, 0.0f});
    Step(3);
    EXPECT_EQ(coinLog.lines, (std::vector<std::string>{"enter3d:wheel", "exit3d:wheel"}));
    EXPECT_EQ(triggers.GetOverlapCount(), 0);

    SceneObject& other = AddWheelProbe("plain", {0.0f, 0.0f, 0.0f});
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
        if (other.IsTrigger()) return;
        ++taken;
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
    EXPECT_EQ(wheelLog.lines,
              (std::vector<std::string>{"enter3d:first", "enter3d:second", "exit3d:first", "exit3d:second"}));
    Step(5);
    EXPECT_EQ(wheelLog.lines.size(), 4u) << "nothing more once both coins are gone";

    first.SetActive(true);
    Step();
    EXPECT_EQ(firstCoin.taken, 2) << "a coin back from the pool can be taken again";
}

Collider3D::Volume Box(Vector3 centre, Vector3 half, float degreesAboutZ = 0.0f) {
    Collider3D::Volume v;
    v.shape = Collider3D::Volume::Shape::Box;
    v.center = centre;
    v.halfExtents = half;
    Quaternion q = Quaternion::Euler(0.0f, 0.0f, degreesAboutZ);
    v.axes = {q * Vector3(1.0f, 0.0f, 0.0f), q * Vector3(0.0f, 1.0f, 0.0f), q * Vector3(0.0f, 0.0f, 1.0f)};
    return v;
}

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
        EXPECT_EQ(Collider3D::Overlap(c.a, c.b), c.overlap) << c.name;
        EXPECT_EQ(Collider3D::Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

}  // namespace
