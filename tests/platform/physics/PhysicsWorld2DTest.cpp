/*
 * Exercises the 2D physics world through whole scenes: when contact and trigger hooks arrive, what
 * rays hit, which layers collide, and how colliders attach to bodies. Most tests set up a ground
 * or road and one or more balls, step until they touch, change something, and compare the hook
 * counts before and after the next step. Two timings recur: contacts begin during a step, while
 * switching something off ends them inside the call itself. Several helper components act from
 * within a hook to check that delivery copes with objects vanishing midway.
 */
#include "platform/physics/BoxCollider2D.h"

#include "PhysicsTestScene.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using PhysicsTest::ContactRecorder;
using PhysicsTest::PhysicsScene;

class PhysicsWorld2DTest : public PhysicsScene {
protected:
    /// A static box with its top at y = 0, spanning x -10..10.
    SceneObject& AddGround(const std::string& name = "ground") {
        SceneObject& g = scene.CreateObject(name);
        g.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        BoxCollider2D::Def def;
        def.size = {20.0f, 1.0f};
        g.AddComponent<BoxCollider2D>(def);
        return g;
    }
};

TEST_F(PhysicsWorld2DTest, CollisionEnterArrivesAfterTheStepWithPointsNormalAndOtherObject) {
    SceneObject& ground = AddGround();
    // Both sides get a recorder, so that the two reports of one contact can be compared.
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    RigidBody2D& ball = AddBall("ball", {0.0f, 2.0f, 0.0f}, 0.25f);
    auto& ballLog = ball.GetObject().AddComponent<ContactRecorder>();

    ASSERT_TRUE(runner.RunUntil([&] { return ballLog.collisionEnters > 0; }, 200));
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    const Collision2D& c = ballLog.collisions[0];
    EXPECT_EQ(c.otherObject, &ground);
    EXPECT_EQ(c.otherRigidBody, nullptr) << "the ground has no body component of its own";
    EXPECT_EQ(c.collider->GetAttachedRigidBody(), &ball);
    ASSERT_GE(c.pointCount, 1);
    // The ground's top is at y = 0, so the contact point must lie there and not at the ball's
    // centre.
    EXPECT_NEAR(c.points[0].y, 0.0f, 0.05f);
    EXPECT_NEAR(c.normal.x, 0.0f, 1e-3f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "the normal points from the ground towards the ball";
    // Measured as the other object's velocity minus one's own. The ball falls 1.75 m and arrives
    // at nearly 6 m/s downwards, so the resting ground appears to move up at that speed.
    EXPECT_GT(c.relativeVelocity.y, 1.0f) << "the ground moves up relative to the falling ball";
    EXPECT_EQ(groundLog.collisionEnters, 1);
    // The ground's report of the same contact has the normal reversed, again pointing from the
    // other object to the receiver.
    EXPECT_NEAR(groundLog.collisions[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(groundLog.collisions[0].otherRigidBody, &ball);

    Step(50);
    EXPECT_EQ(ballLog.collisionEnters, 1) << "a resting contact begins once";
    EXPECT_EQ(ballLog.collisionExits, 0);
    EXPECT_NEAR(ball.GetTransform().GetPosition().y, 0.25f, 0.02f) << "the pose was written back to the transform";
}

TEST_F(PhysicsWorld2DTest, SwitchingOffEndsContactsAtOnceAndSwitchingOnReformsThemNextStep) {
    SceneObject& ground = AddGround();
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    // The ball starts with a gap of 0.05 m, so 30 steps are enough for it to land and rest.
    RigidBody2D& ball = AddBall("ball", {0.0f, 0.3f, 0.0f}, 0.25f);
    auto& ballLog = ball.GetObject().AddComponent<ContactRecorder>();
    auto* circle = ball.GetObject().GetComponent<CircleCollider2D>();
    Step(30);
    ASSERT_EQ(ballLog.collisionEnters, 1);

    circle->SetEnabled(false);
    EXPECT_EQ(ballLog.collisionExits, 1) << "collider off: the exit is delivered before SetEnabled returns";
    EXPECT_EQ(groundLog.collisionExits, 1);
    circle->SetEnabled(true);
    EXPECT_EQ(ballLog.collisionEnters, 1) << "the contact re-forms in the next step, not at once";
    Step();
    EXPECT_EQ(ballLog.collisionEnters, 2);

    ball.SetEnabled(false);
    EXPECT_EQ(ballLog.collisionExits, 2) << "body off: the exit is delivered before SetEnabled returns";
    ball.SetEnabled(true);
    Step();
    EXPECT_EQ(ballLog.collisionEnters, 3);

    ball.GetObject().SetActive(false);
    // The ground has now seen one exit for each switch-off: collider, body and object. The ball's
    // own count stays at 2 because its recorder went inactive together with the object.
    EXPECT_EQ(groundLog.collisionExits, 3) << "object off: the ground hears of it at once";
    EXPECT_EQ(ballLog.collisionExits, 2) << "an inactive object's components receive no hooks";
}

/// Switches its own collider off and on in every physics step and notes what was touching, as the
/// ground detector does.
class TouchProbe : public Component {
public:
    // Must be set before the first step, as OnFixedUpdate uses it without a check.
    Collider2D* collider = nullptr;
    bool touchedThisStep = false;
    std::vector<bool> history;

protected:
    // Switching off delivers the exit before SetEnabled returns, so OnCollisionExit2D has already
    // set the flag when it is recorded. Switching on again lets the coming physics step re-form
    // the contact for the next round. The flag has to be cleared first, or one touch would be
    // reported for good.
    void OnFixedUpdate() override {
        touchedThisStep = false;
        collider->SetEnabled(false);
        collider->SetEnabled(true);
        history.push_back(touchedThisStep);
    }
    void OnCollisionExit2D(const Collision2D& c) override {
        if (c.otherObject->GetLayer() == Layers::Road) touchedThisStep = true;
    }
};

TEST_F(PhysicsWorld2DTest, ToggledColliderReportsTheRoadContactOfEveryStepItRestsOn) {
    AddChain("road", {{10.0f, 0.0f}, {-10.0f, 0.0f}});
    RigidBody2D& ball = AddBall("ball", {0.0f, 1.0f, 0.0f}, 0.25f);
    auto& probe = ball.GetObject().AddComponent<TouchProbe>();
    probe.collider = ball.GetObject().GetComponent<CircleCollider2D>();

    // Five steps are 0.1 s, in which the ball falls about 0.05 m of the 0.75 m below it.
    Step(5);
    for (bool touched : probe.history) EXPECT_FALSE(touched) << "still falling";
    probe.history.clear();
    Step(60);
    ASSERT_EQ(probe.history.size(), 60u);
    int touching = 0;
    // The first 30 entries are skipped to give the ball time to land; a fall of 0.75 m takes about
    // 20 steps. From there on each entry must be true.
    for (std::size_t i = 30; i < probe.history.size(); ++i) touching += probe.history[i] ? 1 : 0;
    EXPECT_EQ(touching, 30) << "once resting, every step must report the road";
    EXPECT_NEAR(ball.GetPosition().y, 0.25f, 0.03f) << "toggling the collider must not let the ball sink";
}

/// Switches off the object it hits, and the other ball's object, from inside the enter hook.
class Saboteur : public Component {
public:
    SceneObject* alsoSwitchOff = nullptr;

protected:
    void OnCollisionEnter2D(const Collision2D&) override {
        // The component's own object goes inactive first and the linked one second, both while the
        // world is still handing out contacts.
        GetObject().SetActive(false);
        if (alsoSwitchOff) alsoSwitchOff->SetActive(false);
    }
};

TEST_F(PhysicsWorld2DTest, DispatchSurvivesHooksThatSwitchOffAndDestroyBodies) {
    SceneObject& ground = AddGround();
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    // The three balls start at the same height and so land together. When a's hook switches b off,
    // b's contact may or may not have been delivered yet.
    RigidBody2D& a = AddBall("a", {-1.0f, 1.0f, 0.0f}, 0.25f);
    RigidBody2D& b = AddBall("b", {1.0f, 1.0f, 0.0f}, 0.25f);
    RigidBody2D& c = AddBall("c", {3.0f, 1.0f, 0.0f}, 0.25f);
    a.GetObject().AddComponent<Saboteur>().alsoSwitchOff = &b.GetObject();
    c.GetObject().AddComponent<ContactRecorder>();

    ASSERT_TRUE(runner.RunUntil([&] { return groundLog.collisionEnters >= 1; }, 200));
    Step(5);
    // c is destroyed while resting on the ground, and the steps after it give the ground's exit
    // time to arrive.
    scene.Destroy(c.GetObject());
    Step(5);

    // Whatever order the pairs came in, every exit the ground saw follows that object's enter.
    std::vector<std::string> open;
    // Replays the ground's log as a list of open contacts. An enter adds the name and an exit
    // removes it, so "enter:c" followed by "exit:c" leaves nothing. The prefixes are 6 and 5
    // characters long, hence the two substr offsets.
    for (const std::string& line : groundLog.lines) {
        if (line.rfind("enter:", 0) == 0) {
            open.push_back(line.substr(6));
        } else {
            std::string who = line.substr(5);
            auto it = std::find(open.begin(), open.end(), who);
            ASSERT_NE(it, open.end()) << "exit without enter for " << who;
            open.erase(it);
        }
    }
    // An entry left over would mean an enter whose exit was never delivered.
    EXPECT_TRUE(open.empty()) << "every ball left: a and b switched off, c destroyed";
    EXPECT_FALSE(a.IsSimulated());
    EXPECT_FALSE(b.IsSimulated());
}

/// Destroys at once whatever lands on its object.
class Incinerator : public Component {
public:
    int burned = 0;

protected:
    // The other object is gone once DestroyImmediate returns, so nothing from the collision may be
    // used after that call.
    void OnCollisionEnter2D(const Collision2D& c) override {
        ++burned;
        GetScene().DestroyImmediate(*c.otherObject);
    }
};

TEST_F(PhysicsWorld2DTest, AHookMayDestroyTheOtherObjectOutright) {
    SceneObject& ground = AddGround();
    auto& incinerator = ground.AddComponent<Incinerator>();
    // The balls stand at x = -3, -1, 1 and 3 at equal height, so they reach the ground in the same
    // step. The first is then destroyed while contacts of the others are still waiting to be
    // delivered.
    for (int i = 0; i < 4; ++i)
        AddBall("ball" + std::to_string(i), {-3.0f + 2.0f * static_cast<float>(i), 1.0f, 0.0f}, 0.25f);
    Step(60);
    EXPECT_EQ(incinerator.burned, 4);
    EXPECT_EQ(scene.GetRoots().size(), 1u) << "only the ground is left";
    EXPECT_TRUE(world.RayCast({0.0f, 5.0f}, {0.0f, -1.0f}, 10.0f)) << "the ground itself is untouched";
}

TEST_F(PhysicsWorld2DTest, TurningASolidIntoATriggerEndsTheCollisionAndLetsBodiesThrough) {
    SceneObject& ground = AddGround();
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    RigidBody2D& ball = AddBall("ball", {0.0f, 0.3f, 0.0f}, 0.25f);
    Step(20);
    ASSERT_EQ(groundLog.collisionEnters, 1);

    ground.GetComponent<BoxCollider2D>()->SetTrigger(true);
    EXPECT_EQ(groundLog.collisionExits, 1) << "the solid contact ends at once";
    // As with re-enabling a collider, the new overlap is found by the next step and not by
    // SetTrigger itself.
    Step();
    EXPECT_EQ(groundLog.triggerEnters, 1) << "and comes back as an overlap";
    // With nothing solid below, 60 steps let the ball fall well clear of the 1 m thick ground,
    // which ends the overlap.
    Step(60);
    EXPECT_LT(ball.GetPosition().y, -1.0f);
    EXPECT_EQ(groundLog.triggerExits, 1);
}

TEST_F(PhysicsWorld2DTest, TriggerEnterFiresOnceWhileInsideAndExitOnceOnLeaving) {
    SceneObject& zone = scene.CreateObject("zone");
    zone.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    BoxCollider2D::Def def;
    def.size = {2.0f, 2.0f};
    def.collider.isTrigger = true;
    zone.AddComponent<BoxCollider2D>(def);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();

    RigidBody2D& ball = AddBall("ball", {-3.0f, 2.0f, 0.0f}, 0.25f);
    // Without gravity the ball keeps its height and a constant 2 m/s, so its path is known
    // exactly.
    ball.SetGravityScale(0.0f);
    ball.SetLinearVelocity({2.0f, 0.0f});
    auto& ballLog = ball.GetObject().AddComponent<ContactRecorder>();

    // The ball's centre goes from x = -3 to 3. It overlaps the zone between about -1.25 and 1.25,
    // which is the zone's half width plus the radius.
    Step(150);  // 6 m: through the 2 m box and out again
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.triggerExits, 1);
    EXPECT_EQ(ballLog.triggerEnters, 1);
    EXPECT_EQ(ballLog.triggerExits, 1);
    EXPECT_EQ(ballLog.collisionEnters, 0) << "a trigger never collides";
    // The counts alone would not show the order; the lines prove that the enter came before the
    // exit.
    EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"trigger-enter:ball", "trigger-exit:ball"}));
    EXPECT_NEAR(ball.GetLinearVelocity().x, 2.0f, 1e-4f) << "passing a trigger does not slow the ball";
}

TEST_F(PhysicsWorld2DTest, RayCastHitsTheClosestRoadAndRespectsTheLayerMaskAndIgnoredBody) {
    AddChain("upper road", {{10.0f, 0.0f}, {-10.0f, 0.0f}});
    // Built by hand because AddChain would put it on the Road layer. It stays on Default, which
    // lets a mask tell the two roads apart.
    SceneObject& lower = scene.CreateObject("lower road");
    ChainCollider2D::Def def;
    def.points = {{10.0f, -2.0f}, {-10.0f, -2.0f}};
    lower.AddComponent<ChainCollider2D>(def);
    RigidBody2D& ball = AddBall("ball", {3.0f, 1.0f, 0.0f}, 0.5f);
    // A kinematic body is not moved by gravity, so the ball stays at its height as a target for
    // the rays.
    ball.SetBodyType(RigidBody2D::BodyType::Kinematic);

    struct Case {
        Vector2 origin;
        unsigned mask;
        const RigidBody2D* ignore;
        const char* expected;
        // For a miss this is no real distance: a negative value asks for the short reach of 4 m,
        // anything else for 20 m.
        float distance;
    };
    // The expected distances follow from the heights. The upper road is 5 below the origin, the
    // lower one 5 + 2 = 7, and the ball's top at 1 + 0.5 gives 3.5. Ignoring the ball exposes the
    // road beneath it, and in the last case a reach of 4 ends 1 m above the road.
    const Case cases[] = {
        {{0.0f, 5.0f}, PhysicsWorld2D::AllLayers, nullptr, "upper road", 5.0f},
        {{0.0f, 5.0f}, Layers::Mask(Layers::Default), nullptr, "lower road", 7.0f},
        {{0.0f, 5.0f}, Layers::Mask(Layers::UI), nullptr, nullptr, 0.0f},
        {{3.0f, 5.0f}, PhysicsWorld2D::AllLayers, nullptr, "ball", 3.5f},
        {{3.0f, 5.0f}, PhysicsWorld2D::AllLayers, &ball, "upper road", 5.0f},
        {{0.0f, 5.0f}, PhysicsWorld2D::AllLayers, nullptr, nullptr, -1.0f},
    };
    for (const Case& c : cases) {
        float reach = c.distance < 0.0f ? 4.0f : 20.0f;
        // The direction has length 3 on purpose. Distance must still come out in world units, and
        // fraction as distance over reach, for example 5 / 20 = 0.25.
        RaycastHit2D hit = world.RayCast(c.origin, {0.0f, -3.0f}, reach, c.mask, c.ignore);
        if (!c.expected) {
            EXPECT_FALSE(hit) << "mask " << c.mask << " reach " << reach;
            continue;
        }
        ASSERT_TRUE(hit) << c.expected;
        EXPECT_EQ(hit.collider->GetObject().GetName(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.expected;
        EXPECT_NEAR(hit.fraction, c.distance / reach, 1e-4f) << c.expected;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << c.expected;
        EXPECT_NEAR(hit.point.y, c.origin.y - c.distance, 1e-3f) << c.expected;
    }
}

TEST_F(PhysicsWorld2DTest, LayerMatrixAndRunTimeLayerChangesDecideWhatCollides) {
    // Colliders registered before the ball and destroyed later shift its place in the world's lists.
    std::vector<SceneObject*> decoys;
    // The decoys end up at x = 50, 80 and 110, each 20 m wide, so none of them comes near the
    // balls.
    for (int i = 0; i < 3; ++i) {
        decoys.push_back(&AddGround("decoy" + std::to_string(i)));
        decoys.back()->GetTransform().SetPosition({50.0f + 30.0f * static_cast<float>(i), 0.0f, 0.0f});
    }
    AddGround();
    RigidBody2D& ball = AddBall("ball", {0.0f, 1.0f, 0.0f}, 0.25f);
    Step(50);
    ASSERT_NEAR(ball.GetPosition().y, 0.25f, 0.02f);
    // Removing the first and third leaves one decoy between the gaps. Changing its layer and
    // stepping then shows that the remaining colliders are still found correctly.
    scene.DestroyImmediate(*decoys[0]);
    scene.DestroyImmediate(*decoys[2]);
    decoys[1]->SetLayer(9);
    Step();

    // The pair is set as (Default, 9) and read back as (9, Default), so both orders must give the
    // same answer.
    world.SetLayerCollision(Layers::Default, 9, false);
    EXPECT_FALSE(world.GetLayerCollision(9, Layers::Default)) << "the matrix is symmetric";
    // The ball is resting on the ground at this point, so the change has to end a live contact and
    // not just prevent new ones.
    ball.GetObject().SetLayer(9);
    Step(50);
    EXPECT_LT(ball.GetPosition().y, -1.0f) << "the ball on layer 9 should have dropped through the ground";

    // A layer changed while the object is switched off takes effect when it is back on.
    RigidBody2D& late = AddBall("late", {5.0f, 1.0f, 0.0f}, 0.25f);
    Step(50);
    ASSERT_NEAR(late.GetPosition().y, 0.25f, 0.02f);
    // Here the layer changes while the object is inactive and a step passes in between, so the new
    // layer has to be picked up on reactivation.
    late.GetObject().SetActive(false);
    late.GetObject().SetLayer(9);
    Step();
    late.GetObject().SetActive(true);
    Step(50);
    EXPECT_LT(late.GetPosition().y, -1.0f) << "the ball moved to layer 9 while off should drop through when on";
}

TEST_F(PhysicsWorld2DTest, TellsWhichObjectsABodyCarries) {
    RigidBody2D& ball = AddBall("ball", {0.0f, 1.0f, 0.0f}, 0.25f);
    SceneObject& child = scene.CreateObject("child", &ball.GetObject());
    SceneObject& grandchild = scene.CreateObject("grandchild", &child);
    SceneObject& loose = scene.CreateObject("loose");
    // An object counts as moved when it or an ancestor has a body: the ball itself, then a
    // grandchild two levels down, but not the unrelated root.
    EXPECT_TRUE(world.IsMovedByBody(ball.GetObject()));
    EXPECT_TRUE(world.IsMovedByBody(grandchild));
    EXPECT_FALSE(world.IsMovedByBody(loose));

    // The versions are compared for a difference only; the test does not depend on how far they
    // advance.
    const long long before = world.GetBodySetVersion();
    const long long collidersBefore = world.GetColliderSetVersion();
    loose.AddComponent<RigidBody2D>();
    EXPECT_TRUE(world.IsMovedByBody(loose));
    EXPECT_NE(world.GetBodySetVersion(), before);
    scene.DestroyImmediate(ball.GetObject());
    EXPECT_NE(world.GetColliderSetVersion(), collidersBefore) << "the ball's collider went with it";
}

TEST_F(PhysicsWorld2DTest, CollidersWithoutABodyFollowTheirTransformAndChildCollidersJoinTheParentBody) {
    SceneObject& wall = scene.CreateObject("wall");
    BoxCollider2D::Def box;
    box.size = {1.0f, 4.0f};
    wall.AddComponent<BoxCollider2D>(box);
    // Moved after the collider was created and with no step before the ray, so the query itself
    // has to see the new pose. The box is 1 wide around x = 5, which puts its left face at 4.5.
    wall.GetTransform().SetPosition({5.0f, 0.0f, 0.0f});
    RaycastHit2D hit = world.RayCast({0.0f, 0.0f}, {1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f) << "the body-less collider moved with its transform";

    SceneObject& cart = scene.CreateObject("cart");
    cart.GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    BoxCollider2D::Def bed;
    bed.size = {2.0f, 0.5f};
    cart.AddComponent<BoxCollider2D>(bed);
    SceneObject& wheelMount = scene.CreateObject("mount", &cart);
    wheelMount.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    CircleCollider2D::Def circle;
    circle.radius = 0.5f;
    CircleCollider2D& child = wheelMount.AddComponent<CircleCollider2D>(circle);
    // The body arrives after the colliders, as a template may build it.
    RigidBody2D& body = cart.AddComponent<RigidBody2D>();
    // Adding a body to the parent must take over colliders that already exist, both the cart's own
    // and the one on its child.
    EXPECT_EQ(child.GetAttachedRigidBody(), &body);
    EXPECT_EQ(body.GetAttachedColliders().size(), 2u);
    // The mass is the area of both shapes at density 1: the bed gives 2 * 0.5 = 1 and the circle
    // pi * 0.5² = 0.785, together about 1.785.
    float expectedMass = 2.0f * 0.5f + 3.14159265f * 0.25f;
    EXPECT_NEAR(body.GetMass(), expectedMass, 1e-3f);
    Step(10);
    // The mount has no body of its own, so it must keep its offset of 1 m while the cart falls.
    EXPECT_NEAR(wheelMount.GetTransform().GetPosition().x - cart.GetTransform().GetPosition().x, 1.0f, 1e-3f);
    EXPECT_LT(cart.GetTransform().GetPosition().y, 9.9f) << "the cart falls as one body";
}

TEST_F(PhysicsWorld2DTest, ContactListingNamesWhatACollidesTouchesNow) {
    AddChain("road", {{10.0f, 0.0f}, {-10.0f, 0.0f}});
    // A gap of 0.01 m closes within the 5 steps that follow.
    RigidBody2D& ball = AddBall("ball", {0.0f, 0.26f, 0.0f}, 0.25f);
    auto* circle = ball.GetObject().GetComponent<CircleCollider2D>();
    Step(5);
    std::vector<Collider2D*> touching;
    touching.reserve(8);
    EXPECT_EQ(circle->GetContacts(touching), 1);
    ASSERT_EQ(touching.size(), 1u);
    Collider2D* road = touching[0];
    EXPECT_EQ(road->GetObject().GetName(), "road");
    EXPECT_TRUE(circle->IsTouching(*road));
    EXPECT_TRUE(circle->IsTouchingLayers(Layers::Mask(Layers::Road)));
    EXPECT_FALSE(circle->IsTouchingLayers(Layers::Mask(Layers::Default)));
    EXPECT_TRUE(ball.IsTouchingLayers());

    // At 8 m/s the ball rises about 0.75 m in 5 steps, far enough for the contact to be gone.
    ball.SetLinearVelocity({0.0f, 8.0f});
    Step(5);
    touching.clear();
    EXPECT_EQ(ball.GetContacts(touching), 0);
    EXPECT_FALSE(circle->IsTouching(*road));
    EXPECT_FALSE(circle->IsTouchingLayers());
}

}  // namespace
