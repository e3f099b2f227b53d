#include "game/vehicles/WheelRigBuilder.h"

#include "game/vehicles/Character.h"
#include "game/vehicles/CharacterAttachecBodyFix.h"
#include "game/vehicles/CharacterGroundDetector.h"
#include "game/vehicles/Frame.h"
#include "game/vehicles/Person.h"
#include "game/vehicles/RaceEffects.h"
#include "game/vehicles/Seat.h"

#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PhysicsWorld2D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/SphereCollider3D.h"
#include "platform/physics/TriggerSystem3D.h"
#include "platform/physics/WheelJoint2D.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tire/TireWorldSpaceBehaviour2D.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

namespace Velomire {

using Platform::Color;
using Platform::Material;
using Platform::Mesh;
using Platform::MeshBuilder;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// The small and the big wheel are both built with this one count, so their vertices pair up one to
// one for the blend shape.
constexpr int kWheelSegments = 32;
constexpr float kRimToTire = 0.6f;
constexpr float kWheelDepth = 0.35f;
constexpr float kPedalSpread = 0.12f;
constexpr float kLegSpacing = 0.08f;

// How far into the soft tire's ray reach past the collider the drawn tire rests: most of the way,
// so the ground visibly flattens it into a contact patch, without the wheel looking flat.
constexpr float kTireFullness = 0.8f;

// Drawn tire radius for one state. With colliderRadius 0.4, radius 0.3 and rayLength 0.2 the rays
// reach 0.5, so the tire is drawn at 0.4 + 0.1 * 0.8 = 0.48. When the reach is not beyond the
// collider, the collider radius itself is used, so the drawn tire does not end up smaller than the
// collider.
float TireRestRadius(const CharacterWheelScaler::Settings& s) {
    const float reach = s.radius + s.rayLength;
    return reach > s.colliderRadius ? s.colliderRadius + (reach - s.colliderRadius) * kTireFullness : s.colliderRadius;
}

// Default stream formatting keeps six significant digits, so 31.415927 reads as 31.4159 in a
// message, and NaN still prints as text.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Collects failures instead of stopping at the first: each failed check adds a problem to the
// context and clears ok, which no later check sets back.
struct Checker {
    Platform::ContentReadContext& context;
    bool ok = true;

    // A value must satisfy the condition and also be finite. The second test matters for
    // conditions without an upper bound: infinity passes ">= 0" but is still reported here.
    void Require(bool holds, const std::string& field, float value, const std::string& expected) {
        if (holds && std::isfinite(value)) return;
        context.Problem(field, "is " + Number(value) + " (expected " + expected + ")");
        ok = false;
    }
};

void CheckSettings(Checker& check, const std::string& prefix, const CharacterWheelScaler::Settings& s, float maxSpeed) {
    check.Require(std::fabs(s.motorSpeed) <= maxSpeed, prefix + ".motorSpeed", s.motorSpeed,
                  "rad/s of at most " + Number(maxSpeed) + " either way, below the per-step rotation cap");
    check.Require(s.maxMotorTorque >= 0.0f, prefix + ".maxMotorTorque", s.maxMotorTorque, "N·m of 0 or more");
    check.Require(s.friction >= 0.0f, prefix + ".friction", s.friction, "0 or more");
    check.Require(s.bounciness >= 0.0f && s.bounciness <= 1.0f, prefix + ".bounciness", s.bounciness, "0 to 1");
    check.Require(s.colliderRadius > 0.0f, prefix + ".colliderRadius", s.colliderRadius,
                  "a radius above 0 in world units, e.g. 0.4");
    check.Require(s.radius >= 0.0f, prefix + ".radius", s.radius, "0 or more world units");
    check.Require(s.minRadius >= 0.0f, prefix + ".minRadius", s.minRadius, "0 or more world units");
    check.Require(s.rayLength >= 0.0f, prefix + ".rayLength", s.rayLength, "0 or more world units");
}

std::shared_ptr<Mesh> Share(Mesh mesh) { return std::make_shared<Mesh>(std::move(mesh)); }

Mesh Shifted(Mesh mesh, Vector3 by) {
    std::vector<Vector3> vertices = mesh.GetVertices();
    for (Vector3& v : vertices) v += by;
    mesh.SetVertices(std::move(vertices));
    return mesh;
}

/// A box `size` across whose top (or bottom) face sits at the origin, hanging down (or standing up).
Mesh Post(Vector3 size, bool up, std::string name) {
    // The box is centred on the origin, so moving it by half its height brings one face there: a
    // post 0.54 tall, standing up, spans y from 0 to 0.54.
    return Shifted(MeshBuilder::Box(size, std::move(name)), {0.0f, up ? size.y * 0.5f : -size.y * 0.5f, 0.0f});
}

std::shared_ptr<Material> Paint(const std::string& name, Color color) {
    return std::make_shared<Material>(name, color);
}

// The rider's own colours beside the team colours of the wheel.
constexpr Color kSkin{0.96f, 0.76f, 0.6f, 1.0f};
constexpr Color kShorts{0.13f, 0.13f, 0.17f, 1.0f};

/// The tire and, inside it, a rim in the team colour: one mesh, submesh 0 the tire, 1 the rim.
Mesh TireWithRim(float outer, float inner, float depth, const std::string& name) {
    // The rim starts where the tire ends and reaches in to 0.8 of that radius: an inner edge of
    // 0.24 gives a rim from 0.24 to 0.192. It is also narrower, 0.7 of the tire's depth.
    const Mesh tire = MeshBuilder::Ring(outer, inner, depth, kWheelSegments);
    const Mesh rim = MeshBuilder::Ring(inner, inner * 0.8f, depth * 0.7f, kWheelSegments);
    std::vector<Vector3> vertices = tire.GetVertices();
    vertices.insert(vertices.end(), rim.GetVertices().begin(), rim.GetVertices().end());
    std::vector<int> rimTriangles = rim.GetTriangles(0);
    // Rim vertices come after the tire's in the joined list, so each rim index moves up by the
    // tire's vertex count; without this the rim triangles would use tire vertices.
    for (int& index : rimTriangles) index += static_cast<int>(tire.GetVertices().size());
    Mesh mesh(name);
    mesh.SetVertices(std::move(vertices));
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles(tire.GetTriangles(0), 0);
    mesh.SetTriangles(std::move(rimTriangles), 1);
    return mesh;
}

/// A box part of the rider: `size` across, its centre at `at` in the parent's space, turned by
/// `angle` degrees about z.
SceneObject& Part(Platform::Scene& scene, SceneObject& parent, const std::string& name, Mesh mesh, Vector3 at,
                  float angle, const std::shared_ptr<Material>& material) {
    SceneObject& part = scene.CreateObject(name, &parent);
    part.GetTransform().SetLocalPosition(at);
    part.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    part.AddComponent<Platform::MeshRenderer>(Share(std::move(mesh)), material);
    return part;
}

/// An arm from the shoulder to the hand gripping the front of the seat, in the rider's space.
void BuildArm(Platform::Scene& scene, SceneObject& rider, const std::string& side, float z,
              const std::shared_ptr<Material>& sleeve, const std::shared_ptr<Material>& skin) {
    const Vector3 shoulder{0.04f, 0.46f, z};
    const Vector3 hand{0.24f, 0.03f, z};
    // Both points share one z, so the reach is flat: d is (0.2, -0.43), about 0.47 long, and the
    // angle comes out near 25 degrees.
    const Vector3 d = hand - shoulder;
    const float length = std::hypot(d.x, d.y);
    // A post hanging down (−y) turned by this angle about z points from the shoulder to the hand.
    const float angle = std::atan2(d.x, -d.y) * 57.2957795f;
    SceneObject& arm = scene.CreateObject(side + "Arm", &rider);
    arm.GetTransform().SetLocalPosition(shoulder);
    arm.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
    arm.AddComponent<Platform::MeshRenderer>(Share(Post({0.1f, length, 0.1f}, false, side + "Sleeve")), sleeve);
    Part(scene, arm, side + "Hand", MeshBuilder::Box({0.09f, 0.09f, 0.09f}, side + "HandMesh"), {0.0f, -length, 0.0f},
         0.0f, skin);
}

struct Leg {
    SceneObject* hip = nullptr;
    SceneObject* knee = nullptr;
    SceneObject* foot = nullptr;
};

// Builds a leg hanging straight down as a chain: the knee is a child of the hip and the foot a
// child of the knee. Turning the hip therefore carries the shin and foot along, and the foot
// starts two bone lengths below the hip.
Leg BuildLeg(Platform::Scene& scene, SceneObject& rider, const std::string& side, float z, float boneLength,
             const std::shared_ptr<Material>& shorts, const std::shared_ptr<Material>& skin,
             const std::shared_ptr<Material>& shoe) {
    Leg leg;
    leg.hip = &scene.CreateObject(side + "Hip", &rider);
    leg.hip->GetTransform().SetLocalPosition({0.0f, 0.0f, z});
    leg.hip->AddComponent<Platform::MeshRenderer>(Share(Post({0.14f, boneLength, 0.13f}, false, side + "Thigh")),
                                                  shorts);
    leg.knee = &scene.CreateObject(side + "Knee", leg.hip);
    leg.knee->GetTransform().SetLocalPosition({0.0f, -boneLength, 0.0f});
    leg.knee->AddComponent<Platform::MeshRenderer>(Share(Post({0.11f, boneLength, 0.11f}, false, side + "Shin")), skin);
    leg.foot = &scene.CreateObject(side + "Foot", leg.knee);
    leg.foot->GetTransform().SetLocalPosition({0.0f, -boneLength, 0.0f});
    // The shoe on the pedal, toes forward.
    Part(scene, *leg.foot, side + "Shoe", MeshBuilder::Box({0.22f, 0.08f, 0.11f}, side + "ShoeMesh"),
         {0.05f, 0.0f, 0.0f}, 0.0f, shoe);
    return leg;
}

}  // namespace

// Runs through the checks to the end even after a failure, so one call reports the lot. The result
// covers this call's own checks alone, not problems that were already in the context.
bool WheelRigBuilder::Validate(const Values& values, Platform::ContentReadContext& context, float fixedDeltaTime) {
    Checker check{context};
    const float maxSpeed = CharacterWheelScaler::GetMaxMotorSpeed(fixedDeltaTime);
    CheckSettings(check, "startState", values.startState, maxSpeed);
    CheckSettings(check, "endState", values.endState, maxSpeed);
    // Any finite value passes, negative ones included; the fixed true leaves the finiteness test
    // in Require as the only check.
    check.Require(true, "scaleLerp", values.scaleLerp, "a finite factor, e.g. 0.002");
    check.Require(values.speedDecreaseLerp >= 0.0f, "speedDecreaseLerp", values.speedDecreaseLerp,
                  "a rate of 0 or more per second");
    check.Require(values.speedMutliplier >= 0.0f, "speedMutliplier", values.speedMutliplier, "0 or more, usually 1");
    check.Require(values.wheelDensity > 0.0f, "wheelDensity", values.wheelDensity, "kg/m² above 0");
    check.Require(values.chassisMass > 0.0f, "chassisMass", values.chassisMass, "kg above 0");
    check.Require(values.suspensionFrequency >= 0.0f, "suspensionFrequency", values.suspensionFrequency,
                  "Hz of 0 (rigid) or more");
    check.Require(values.suspensionDampingRatio >= 0.0f, "suspensionDampingRatio", values.suspensionDampingRatio,
                  "0 or more, usually 0.7");
    check.Require(values.coinCatcherRadius >= 0.0f, "coinCatcherRadius", values.coinCatcherRadius,
                  "0 (automatic) or more world units");
    check.Require(values.seatHeight >= 0.0f, "seatHeight", values.seatHeight, "0 or more world units");
    return check.ok;
}

namespace {

// The steps of WheelRigBuilder::Build, in the order it takes them; the order of the components on
// each object is the order their hooks run in, so it stays as it is.

using Rig = WheelRigBuilder::Rig;
using Values = WheelRigBuilder::Values;

/// The scene systems the rig works through, or nullptr with every missing one logged along with
/// the problems of `values`.
Platform::PhysicsWorld2D* CheckScene(Platform::Scene& scene, const Values& values, const std::string& name,
                                     bool isPlayer) {
    Platform::ContentProblems problems;
    Platform::ContentReadContext context{"WheelRigBuilder '" + name + "'", problems};
    WheelRigBuilder::Validate(values, context, scene.GetTime().fixedDeltaTime);
    auto* world = scene.FindSystem<Platform::PhysicsWorld2D>();
    if (!world) context.Problem("scene", "has no PhysicsWorld2D (expected one added before the wheels are built)");
    if (isPlayer && !scene.FindSystem<Platform::TriggerSystem3D>()) {
        context.Problem("scene", "has no TriggerSystem3D (expected one for the player's coin catcher)");
    }
    if (!scene.FindSystem<Platform::AnimatorSystem>()) {
        context.Problem("scene", "has no AnimatorSystem (expected one for the rider's legs)");
    }
    for (const std::string& line : problems.lines) Platform::Log::Error(line);
    return problems.Empty() ? world : nullptr;
}

/// The chassis and the wheel's body, collider and sprung, motored joint; gives the chassis.
SceneObject& BuildPhysics(Platform::Scene& scene, const Values& values, const std::string& name, SceneObject& root,
                          Rig& rig) {
    const CharacterWheelScaler::Settings& big = values.endState;
    SceneObject& chassis = scene.CreateObject(name + "Chassis", &root);
    chassis.SetLayer(Platform::Layers::Wheel);
    Platform::RigidBody2D::Def chassisDef;
    chassisDef.fixedRotation = true;
    chassisDef.mass = values.chassisMass;
    rig.chassis = &chassis;
    rig.chassisBody = &chassis.AddComponent<Platform::RigidBody2D>(chassisDef);
    rig.chassisFix = &chassis.AddComponent<CharacterAttachecBodyFix>();

    Platform::RigidBody2D::Def bodyDef;
    // The wheels are the fastest bodies on the track; keep them from passing through loose pieces.
    bodyDef.bullet = true;
    rig.body = &root.AddComponent<Platform::RigidBody2D>(bodyDef);

    Platform::CircleCollider2D::Def circle;
    circle.radius = big.colliderRadius;
    circle.collider.density = values.wheelDensity;
    circle.collider.material =
        values.material ? values.material : std::make_shared<Platform::PhysicsMaterial2D>(big.friction, big.bounciness);
    rig.collider = &root.AddComponent<Platform::CircleCollider2D>(circle);

    Platform::WheelJoint2D::Def joint;
    joint.connectedBody = rig.chassisBody;
    joint.frequency = values.suspensionFrequency;
    joint.dampingRatio = values.suspensionDampingRatio;
    joint.useMotor = false;
    joint.motorSpeed = 0.0f;
    joint.maxMotorTorque = big.maxMotorTorque;
    rig.joint = &root.AddComponent<Platform::WheelJoint2D>(joint);

    return chassis;
}

/// The tire's mesh, growing from the small size to the big one, in the wheel's colours.
void BuildWheelLook(const Values& values, const std::string& name, SceneObject& root, Rig& rig) {
    const CharacterWheelScaler::Settings& small = values.startState;
    const CharacterWheelScaler::Settings& big = values.endState;
    // The drawn tire is a little fuller than the collider, so the soft-tire deformer has something
    // to squash: the ground flattens it where the wheel stands.
    const float smallTire = TireRestRadius(small);
    const float bigTire = TireRestRadius(big);
    Mesh wheelMesh = TireWithRim(smallTire, small.colliderRadius * kRimToTire, kWheelDepth, name + "Mesh");
    Mesh bigWheel = TireWithRim(bigTire, big.colliderRadius * kRimToTire, kWheelDepth, "");
    wheelMesh.AddBlendShapeToTarget("Big", bigWheel.GetVertices());
    rig.wheelRenderer = &root.AddComponent<Platform::SkinnedMeshRenderer>(Share(std::move(wheelMesh)),
                                                                          Paint(name + "Tire", values.wheelColor));
    // The rim in the team colour tells the two wheels apart even where they overlap.
    rig.wheelRenderer->SetSharedMaterials(
        {Paint(name + "Tire", values.wheelColor), Paint(name + "Rim", values.frameColor)});
}

/// The parts that ride: the soft tire, the size scaler, the ground detector, the character and the
/// player's coin catcher.
void BuildRiding(const Values& values, bool isPlayer, SceneObject& root, Rig& rig) {
    const CharacterWheelScaler::Settings& small = values.startState;
    const CharacterWheelScaler::Settings& big = values.endState;
    rig.tire = &root.AddComponent<Platform::TireWorldSpaceBehaviour2D>();

    rig.scaler = &root.AddComponent<CharacterWheelScaler>();
    rig.scaler->scaleLerp = values.scaleLerp;
    rig.scaler->speedDecreaseLerp = values.speedDecreaseLerp;
    rig.scaler->speedMutliplier = values.speedMutliplier;
    rig.scaler->startState = small;
    rig.scaler->endState = big;

    rig.groundDetector = &root.AddComponent<CharacterGroundDetector>();
    rig.character = &root.AddComponent<Character>();

    if (isPlayer) {
        Platform::SphereCollider3D::Def catcher;
        catcher.radius = values.coinCatcherRadius > 0.0f ? values.coinCatcherRadius
                                                         : 0.5f * (small.colliderRadius + big.colliderRadius);
        rig.coinCatcher = &root.AddComponent<Platform::SphereCollider3D>(catcher);
    }
}

/// The frame, the pedals, the seat and the rider on it, with legs that reach the pedals.
void BuildFrameAndRider(Platform::Scene& scene, const Values& values, const std::string& name, SceneObject& chassis,
                        Rig& rig) {
    const CharacterWheelScaler::Settings& small = values.startState;
    const CharacterWheelScaler::Settings& big = values.endState;
    // The presentation rig hangs on the chassis, which never turns, so the frame keeps its
    // rotation while the wheel spins.
    SceneObject& frameObject = scene.CreateObject(name + "Frame", &chassis);
    const float smallPost = small.colliderRadius + values.seatHeight;
    const float bigPost = big.colliderRadius + values.seatHeight;
    Mesh frameMesh = Post({0.1f, smallPost, 0.08f}, true, name + "FrameMesh");
    frameMesh.AddBlendShapeToTarget("Tall", Post({0.1f, bigPost, 0.08f}, true, "").GetVertices());
    auto& frameRenderer = frameObject.AddComponent<Platform::SkinnedMeshRenderer>(
        Share(std::move(frameMesh)), Paint(name + "Frame", values.frameColor));
    rig.frame = &frameObject.AddComponent<Frame>();
    rig.frame->scaler = rig.scaler;
    rig.frame->skinnedMeshRenderer = &frameRenderer;
    rig.frame->offset = values.frameOffset;
    frameObject.GetTransform().SetLocalPosition(values.frameOffset);

    SceneObject& leftPedal = scene.CreateObject(name + "LeftPedal", &frameObject);
    leftPedal.GetTransform().SetLocalPosition({kPedalSpread, 0.0f, -kLegSpacing});
    SceneObject& rightPedal = scene.CreateObject(name + "RightPedal", &frameObject);
    rightPedal.GetTransform().SetLocalPosition({-kPedalSpread, 0.0f, kLegSpacing});

    SceneObject& seatObject = scene.CreateObject(name + "Seat", &frameObject);
    seatObject.AddComponent<Platform::MeshRenderer>(Share(MeshBuilder::Box({0.4f, 0.08f, 0.25f}, name + "SeatMesh")),
                                                    Paint(name + "Seat", values.seatColor));
    rig.seat = &seatObject.AddComponent<Seat>();
    rig.seat->scaler = rig.scaler;
    rig.seat->startPosition = {0.0f, smallPost, 0.0f};
    rig.seat->endPosition = {0.0f, bigPost, 0.0f};
    seatObject.GetTransform().SetLocalPosition(rig.seat->endPosition);

    SceneObject& rider = scene.CreateObject(name + "Rider", &seatObject);
    auto riderMaterial = Paint(name + "Rider", values.riderColor);
    auto skin = Paint(name + "Skin", kSkin);
    auto shorts = Paint(name + "Shorts", kShorts);
    auto helmet = Paint(name + "Helmet", values.frameColor);
    // The jersey leans a little into the ride; head, helmet and visor sit on it.
    rider.AddComponent<Platform::MeshRenderer>(Share(Post({0.3f, 0.54f, 0.3f}, true, name + "Torso")), riderMaterial);
    Part(scene, rider, name + "Head", MeshBuilder::Cylinder(0.13f, 0.22f, 10, name + "HeadMesh"), {0.05f, 0.7f, 0.0f},
         0.0f, skin);
    Part(scene, rider, name + "Helmet", MeshBuilder::Box({0.32f, 0.13f, 0.29f}, name + "HelmetMesh"),
         {0.03f, 0.82f, 0.0f}, -6.0f, helmet);
    Part(scene, rider, name + "Visor", MeshBuilder::Box({0.12f, 0.04f, 0.27f}, name + "VisorMesh"),
         {0.21f, 0.78f, 0.0f}, -12.0f, helmet);
    BuildArm(scene, rider, "Near", -0.17f, riderMaterial, skin);
    BuildArm(scene, rider, "Far", 0.17f, riderMaterial, skin);
    // Long enough to reach the pedals from the highest seat, bent at the knees below it.
    const float boneLength = 0.55f * std::hypot(bigPost, kPedalSpread);
    auto shoe = Paint(name + "Shoe", values.seatColor);
    Leg left = BuildLeg(scene, rider, "Left", -kLegSpacing, boneLength, shorts, skin, shoe);
    Leg right = BuildLeg(scene, rider, "Right", kLegSpacing, boneLength, shorts, skin, shoe);
    auto& animator = rider.AddComponent<Platform::Animator>();
    animator.SetLimb(Platform::AvatarIKGoal::LeftFoot, {left.hip, left.knee, left.foot, {1.0f, 0.0f, 0.0f}});
    animator.SetLimb(Platform::AvatarIKGoal::RightFoot, {right.hip, right.knee, right.foot, {1.0f, 0.0f, 0.0f}});
    rig.person = &rider.AddComponent<Person>();
    rig.person->leftLeg = &leftPedal.GetTransform();
    rig.person->rightLeg = &rightPedal.GetTransform();
}

/// Dust, landing puffs and, for the player, coin sparkles.
void BuildEffects(Platform::Scene& scene, const std::string& name, bool isPlayer, SceneObject& chassis, Rig& rig) {
    // Each its own generator, seeded per wheel, so the effects never move the numbers a seeded run draws.
    const auto emitter = [&](const char* part, Platform::ParticleSystem::Settings settings) {
        SceneObject& object = scene.CreateObject(name + part, &chassis);
        return &object.AddComponent<Platform::ParticleSystem>(settings);
    };
    const std::uint64_t seed = isPlayer ? 11u : 23u;
    Platform::ParticleSystem::Settings dust;
    dust.capacity = 48;
    dust.burstCount = 0;
    dust.lifetimeMin = 0.3f;
    dust.lifetimeMax = 0.6f;
    dust.speedMin = 0.8f;
    dust.speedMax = 2.4f;
    dust.spreadAngle = 70.0f;
    dust.direction = {-0.8f, 0.6f, 0.0f};
    dust.gravity = {0.0f, -1.5f, 0.0f};
    dust.startColorA = {0.95f, 0.9f, 0.78f, 0.85f};
    dust.startColorB = {0.82f, 0.76f, 0.64f, 0.7f};
    dust.sizeMin = 0.12f;
    dust.sizeMax = 0.28f;
    dust.seed = seed;
    Platform::ParticleSystem::Settings puff = dust;
    puff.capacity = 40;
    puff.lifetimeMin = 0.3f;
    puff.lifetimeMax = 0.55f;
    puff.speedMin = 1.5f;
    puff.speedMax = 3.5f;
    puff.spreadAngle = 160.0f;
    puff.direction = {0.0f, 1.0f, 0.0f};
    puff.gravity = {0.0f, -3.0f, 0.0f};
    puff.sizeMin = 0.18f;
    puff.sizeMax = 0.38f;
    puff.seed = seed + 1u;
    rig.effects = &chassis.AddComponent<RaceEffects>();
    rig.effects->character = rig.character;
    rig.effects->body = rig.body;
    rig.effects->collider = rig.collider;
    rig.effects->dust = emitter("Dust", dust);
    rig.effects->puff = emitter("Puff", puff);
    if (isPlayer) {
        Platform::ParticleSystem::Settings sparkle = puff;
        sparkle.capacity = 36;
        sparkle.lifetimeMin = 0.25f;
        sparkle.lifetimeMax = 0.5f;
        sparkle.spreadAngle = 360.0f;
        sparkle.gravity = {0.0f, -2.0f, 0.0f};
        sparkle.startColorA = {1.0f, 0.88f, 0.25f, 1.0f};
        sparkle.startColorB = {1.0f, 1.0f, 0.9f, 1.0f};
        sparkle.sizeMin = 0.08f;
        sparkle.sizeMax = 0.18f;
        sparkle.seed = seed + 2u;
        rig.effects->sparkle = emitter("Sparkle", sparkle);
        rig.effects->shakesCamera = true;
    }
}

}  // namespace

WheelRigBuilder::Rig WheelRigBuilder::Build(Platform::Scene& scene, const Values& values, SceneObject* parent) {
    const bool isPlayer = values.role == Role::Player;
    const std::string name = !values.name.empty() ? values.name : (isPlayer ? "PlayerWheel" : "OpponentWheel");
    Platform::PhysicsWorld2D* world = CheckScene(scene, values, name, isPlayer);
    if (!world) return {};
    world->SetLayerCollision(Platform::Layers::Wheel, Platform::Layers::Wheel, false);

    Rig rig;
    SceneObject& root = scene.CreateObject(name, parent);
    // Built switched off and switched on at the end, so every component finds its parts and
    // fields set when it is created, as a saved scene would have them.
    root.SetActive(false);
    rig.root = &root;
    root.SetLayer(Platform::Layers::Wheel);
    root.GetTransform().SetLocalPosition({0.0f, 0.0f, isPlayer ? 0.0f : 1.0f});

    SceneObject& chassis = BuildPhysics(scene, values, name, root, rig);
    BuildWheelLook(values, name, root, rig);
    BuildRiding(values, isPlayer, root, rig);
    BuildFrameAndRider(scene, values, name, chassis, rig);
    BuildEffects(scene, name, isPlayer, chassis, rig);

    root.SetActive(true);
    return rig;
}

}  // namespace Velomire
