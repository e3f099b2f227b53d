/*
 * Times a synthetic two-wheel race built straight on the physics layer, without the game runtime,
 * and reports its heap allocations. BuildRace fills a scene with road chains, trigger coins and
 * two motorised wheels, then hands each wheel's WheelWork raw pointers to its parts. The scene
 * owns those parts, so the pointers hold only while it lives. From then on Loop::Frame drives
 * everything, with WheelWork changing colliders, joint and material in its fixed update. The
 * pointers must be set before the first frame, because the fixed update uses them unchecked.
 */
#include "platform/engine/Loop.h"
#include "platform/engine/Scene.h"
#include "platform/physics/ChainCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/SphereCollider3D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/physics/WheelJoint2D.h"

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Platform;

/// What a racing wheel asks of the physics every step: the ground test toggles the collider, the
/// scaler resizes it, retunes the motor and the shared material, the tire fan casts rays.
class WheelWork : public Component {
public:
    CircleCollider2D* circle = nullptr;
    WheelJoint2D* joint = nullptr;
    RigidBody2D* body = nullptr;
    std::shared_ptr<PhysicsMaterial2D> material;
    PhysicsWorld2D* world = nullptr;
    std::vector<Collider2D*> contacts;
    float phase = 0.0f;
    int hits = 0;

protected:
    // Reserving once and clearing on each step keeps the buffer, so up to 16 contacts add no
    // allocation to the measured count.
    void OnCreate() override { contacts.reserve(16); }
    void OnFixedUpdate() override {
        circle->SetEnabled(false);
        circle->SetEnabled(true);
        phase += 0.02f;
        // Maps the sine to 0..1, so the radius sweeps 0.4 to 1.0, motor speed 20 to 40 and
        // friction 0.6 to 1.2. At 0.02 rad per step a full cycle takes about 314 steps.
        float scale = 0.5f + 0.5f * std::sin(phase);
        circle->SetRadius(0.4f + 0.6f * scale);
        joint->SetUseMotor(true);
        joint->SetMotorSpeed(20.0f + 20.0f * scale);
        joint->SetMaxMotorTorque(100.0f + 200.0f * scale);
        material->SetFriction(0.6f + 0.6f * scale);
        material->SetBounciness(0.1f * scale);
        contacts.clear();
        body->GetContacts(contacts);
        Vector2 centre = body->GetPosition();
        for (int i = 0; i < 12; ++i) {
            // Twelve rays fan over the lower half circle, from straight right at i = 0 to straight
            // left at i = 11, about 16 degrees apart.
            float a = -3.14159f * static_cast<float>(i) / 11.0f;
            if (world->RayCast(centre, {std::cos(a), std::sin(a)}, 2.0f, Layers::Mask(Layers::Road), body)) ++hits;
        }
    }
};

void BuildRace(Scene& scene) {
    PhysicsWorld2D& world = scene.AddSystem<PhysicsWorld2D>();
    scene.AddSystem<TriggerSystem3D>();
    for (int block = 0; block < 60; ++block) {
        // Blocks are 8 units long and share their end x: block 0 spans -8 to 0, block 1 spans 0 to
        // 8. Both ends sit at height 0, so the road has no step at a seam.
        float x0 = 8.0f * static_cast<float>(block) - 8.0f;
        SceneObject& road = scene.CreateObject("block");
        road.SetLayer(Layers::Road);
        ChainCollider2D::Def def;
        // Points run right to left, which is why prevVertex lies past the right end and nextVertex
        // past the left. Reversing the loop means swapping those two as well.
        for (int i = 8; i >= 0; --i) {
            float x = x0 + static_cast<float>(i);
            def.points.push_back({x, i == 0 || i == 8 ? 0.0f : 0.3f * std::sin(x)});
        }
        def.prevVertex = Vector2{x0 + 9.0f, 0.0f};
        def.nextVertex = Vector2{x0 - 1.0f, 0.0f};
        road.AddComponent<ChainCollider2D>(def);
        for (int c = 0; c < 3; ++c) {
            SceneObject& coin = scene.CreateObject("coin");
            // Depth alternates 0, 1, 0, matching the two wheels' z positions, so each block has
            // two coins in lane 0 and one in lane 1.
            coin.GetTransform().SetPosition({x0 + 2.0f * static_cast<float>(c), 1.5f, static_cast<float>(c % 2)});
            SphereCollider3D::Def coinDef;
            coinDef.collider.isTrigger = true;
            coinDef.radius = 0.4f;
            coin.AddComponent<SphereCollider3D>(coinDef);
        }
    }
    // Both wheels share this one material and both rewrite it every step. Their phases advance
    // equally, so they write the same values.
    auto material = std::make_shared<PhysicsMaterial2D>(1.0f, 0.0f);
    for (int lane = 0; lane < 2; ++lane) {
        SceneObject& wheel = scene.CreateObject("wheel");
        wheel.SetLayer(lane + 1);
        wheel.GetTransform().SetPosition({0.0f, 1.2f, static_cast<float>(lane)});
        RigidBody2D& body = wheel.AddComponent<RigidBody2D>();
        CircleCollider2D::Def circleDef;
        circleDef.radius = 0.8f;
        circleDef.collider.material = material;
        CircleCollider2D& circle = wheel.AddComponent<CircleCollider2D>(circleDef);
        SphereCollider3D::Def reach;
        reach.radius = 0.8f;
        wheel.AddComponent<SphereCollider3D>(reach);
        SceneObject& chassis = scene.CreateObject("chassis", &wheel);
        RigidBody2D::Def chassisDef;
        chassisDef.fixedRotation = true;
        chassisDef.mass = 1.0f;
        RigidBody2D& chassisBody = chassis.AddComponent<RigidBody2D>(chassisDef);
        WheelJoint2D::Def jointDef;
        jointDef.connectedBody = &chassisBody;
        WheelJoint2D& joint = wheel.AddComponent<WheelJoint2D>(jointDef);
        WheelWork& work = wheel.AddComponent<WheelWork>();
        work.circle = &circle;
        work.joint = &joint;
        work.body = &body;
        work.material = material;
        work.world = &world;
    }
    // The wheels sit on layers 1 and 2 and overlap in the 2D plane, since only z separates them;
    // without this they would collide.
    world.SetLayerCollision(1, 2, false);
}

/// One 0.02 s frame of the race with two wheels on 60 road blocks and 180 coins: one physics step of
/// the per-wheel work above, the Box2D step, pose write-back, contact and 3D trigger delivery.
void BM_RaceStep(benchmark::State& state) {
    Scene scene;
    Loop loop(scene);
    BuildRace(scene);
    // Two simulated seconds run before the allocation scope opens, keeping first-use buffer growth
    // out of the count.
    for (int i = 0; i < 100; ++i) loop.Frame(0.02f);
    Bench::AllocationScope allocations;
    for (auto _ : state) loop.Frame(0.02f);
    allocations.Report(state);
}
BENCHMARK(BM_RaceStep);

}  // namespace
