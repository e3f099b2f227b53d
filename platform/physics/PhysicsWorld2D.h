#pragma once

#include "platform/engine/Mathf.h"
#include "platform/engine/SceneSystem.h"
#include "platform/engine/Vector2.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/RaycastHit2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class b2Body;
class b2World;

namespace Platform {

class Collider2D;
class ContactRouter2D;
class RigidBody2D;
class SceneObject;
class WheelJoint2D;

/// The scene's 2D physics world (1 unit = 1 metre). Add it to the scene before any 2D body or collider
/// is created; they find it with Scene::GetSystem.
///
/// One step (PhysicsStep, after the components' physics-step hooks): create joints whose bodies now
/// exist, refilter colliders whose object changed layer, run the Box2D step, write the poses of awake
/// dynamic and kinematic bodies to their transforms (parents before children; x and y from the body,
/// world z kept, rotation set to the body's angle about z), then deliver the contacts Box2D reported
/// during the step.
///
/// Delivery: OnCollisionEnter2D / OnCollisionExit2D for solid pairs, OnTriggerEnter2D / OnTriggerExit2D
/// when either collider is a trigger, on every active and enabled component of both objects that are
/// active in the hierarchy and not destroyed. Contacts that end outside the step (a body or collider
/// switched off, a body type change, a rebuilt shape) are delivered before the call that ended them
/// returns; when that call comes from inside a contact hook, right after the event being delivered. Hooks may switch
/// off or destroy bodies and colliders; events that name a collider destroyed meanwhile are dropped.
class PhysicsWorld2D : public SceneSystem {
public:
    struct Def {
        /// Gravity in m/s². Usually (0, -9.81).
        Vector2 gravity{0.0f, -9.81f};
        /// Velocity solver iterations per step. Usually 8.
        int velocityIterations = 8;
        /// Position solver iterations per step. Usually 3.
        int positionIterations = 3;
        /// Contact events buffered per step before the buffer has to grow. Usually 256.
        int eventCapacity = 256;
        /// Bodies and colliders expected, so registering them does not reallocate. Usually 512.
        int objectCapacity = 512;
    };

    /// A layer mask that lets every layer through.
    static constexpr unsigned AllLayers = 0xFFFFFFFFu;
    /// The most a body turns in one step, radians: the solver clips anything faster, so at the
    /// 0.02 s step no wheel spins faster than about 78 rad/s.
    static constexpr float MaxRotationPerStep = 0.5f * Mathf::Pi;

    PhysicsWorld2D();
    explicit PhysicsWorld2D(const Def& def);
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;
    ~PhysicsWorld2D() override;

    /// One simulation step of dt seconds (the loop passes the fixed step, 0.02) and its deliveries.
    void PhysicsStep(float dt) override;

    /// Only the Box2D step of dt seconds on the same bodies: no joint creation, refiltering, pose
    /// write-back or delivery, and the contacts it reports are dropped. For measuring what the
    /// game's own step adds to the bare simulation.
    void StepWorldOnly(float dt);

    /// Gravity in m/s². Usually (0, -9.81).
    Vector2 GetGravity() const;
    /// Sets gravity in m/s² and wakes every body.
    void SetGravity(Vector2 gravity);

    /// Whether objects on layers a and b (0..31) collide; all pairs do by default.
    bool GetLayerCollision(int a, int b) const;
    /// Lets objects on layers a and b (0..31) collide or pass through each other; existing contacts
    /// between them are re-checked at the next step.
    void SetLayerCollision(int a, int b, bool collide);
    /// Bit mask of the layers that `layer` collides with.
    unsigned GetLayerCollisionMask(int layer) const;

    /// Closest solid collider along the ray from `origin` in `direction` (need not be unit length) up to
    /// `distance` world units, on a layer in `layerMask`. Triggers are never hit; a ray that starts
    /// inside a shape does not hit that shape.
    RaycastHit2D RayCast(Vector2 origin, Vector2 direction, float distance, unsigned layerMask = AllLayers) const;
    /// The same, passing through every collider of `ignore` (the caster's own wheel, say).
    RaycastHit2D RayCast(Vector2 origin, Vector2 direction, float distance, unsigned layerMask,
                         const RigidBody2D* ignore) const;

    /// True while Box2D steps; bodies and shapes must not be changed then.
    bool IsStepping() const { return stepping; }
    /// Physics steps simulated so far.
    long long GetStepCount() const { return stepCount; }
    /// True when `object` or one of its ancestors carries a registered body: the step may move it
    /// without telling its components.
    bool IsMovedByBody(const SceneObject& object) const;
    /// Goes up each time a body joins or leaves the world, so callers can re-ask IsMovedByBody.
    long long GetBodySetVersion() const { return bodySetVersion; }
    /// Goes up each time a collider joins or leaves the world: what a caller learnt about the
    /// colliders it met (their objects' components, say) holds while this stays the same.
    long long GetColliderSetVersion() const { return colliderSetVersion; }

private:
    friend class Collider2D;
    friend class ContactRouter2D;
    friend class RigidBody2D;
    friend class WheelJoint2D;

    struct ContactEvent {
        enum class Kind : unsigned char { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
        Kind kind = Kind::CollisionEnter;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
        int pointCount = 0;
        std::array<Vector2, Collision2D::MaxPoints> points{};
        /// Points from a towards b.
        Vector2 normal;
        Vector2 velocityA;
        Vector2 velocityB;
    };

    b2World& GetB2World() const { return *world; }
    b2Body& GetGroundBody() const { return *groundBody; }

    void AddEvent(const ContactEvent& event);
    /// Delivers every pending event unless the world is stepping or a delivery pass is already running
    /// (which then picks them up).
    void FlushEvents();
    void Deliver(std::size_t index);
    static bool CanReceive(const SceneObject& object);

    void RegisterBody(RigidBody2D& body);
    void UnregisterBody(RigidBody2D& body);
    void RegisterCollider(Collider2D& collider);
    void UnregisterCollider(Collider2D& collider);
    /// The collider's shapes were filtered for its object's current layer.
    void NoteFiltered(const Collider2D& collider);
    void RegisterJoint(WheelJoint2D& joint);
    void UnregisterJoint(WheelJoint2D& joint);
    /// A body is about to be destroyed: joints on it let go first.
    void ReleaseJointsOf(const RigidBody2D& body);
    /// A body's mass changed: joint springs tuned by frequency are recomputed.
    void MassChanged(const RigidBody2D& body);
    /// A body's hierarchy depth may have changed; write-back order is re-sorted before the next write.
    void MarkBodyOrderDirty() { bodyOrderDirty = true; }
    void RefilterAll();
    void WriteBackPoses();

    Def def;
    std::unique_ptr<b2World> world;
    std::unique_ptr<ContactRouter2D> router;
    b2Body* groundBody = nullptr;
    std::array<unsigned, 32> layerMasks{};
    std::vector<RigidBody2D*> bodies;
    std::vector<Collider2D*> colliders;
    /// Per collider, in the same order: its object, and the layer its shapes were filtered for. The
    /// per-step layer check reads these instead of every collider.
    std::vector<const SceneObject*> colliderObjects;
    std::vector<int> filteredLayers;
    /// The scene's layer-change count when filteredLayers last matched every simulated collider.
    std::uint64_t layerChangesSeen = ~std::uint64_t{0};
    std::vector<WheelJoint2D*> joints;
    std::vector<ContactEvent> events;
    std::size_t eventCursor = 0;
    bool dispatching = false;
    bool stepping = false;
    bool bodyOrderDirty = false;
    long long stepCount = 0;
    long long bodySetVersion = 0;
    long long colliderSetVersion = 0;
};

}  // namespace Platform
