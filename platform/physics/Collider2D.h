#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;

namespace Platform {

class FixtureBuilder2D;
class PhysicsMaterial2D;
class PhysicsWorld2D;
class RigidBody2D;

/// Base of the 2D colliders. A collider attaches to the RigidBody2D on its own object or on the nearest
/// ancestor; with none it gets a static body of its own that follows its transform. Shapes are built in
/// the object's frame (lossy scale applied) and placed on the body.
///
/// Switching a collider off (component or object) removes its shapes: its contacts end at once and
/// their exit hooks run before the call returns; switched on again, contacts re-form at the next step.
/// Changing a shape property, the trigger flag, or (from code) the object's scale or its placement
/// under the body's object rebuilds the shapes the same way; a circle's radius and offset change in
/// place instead and keep their contacts.
class Collider2D : public Component {
public:
    /// Settings shared by every collider kind.
    struct Def {
        /// Shape offset in the object's local frame, world units before scale.
        Vector2 offset;
        /// A trigger (sensor) reports overlaps and never pushes.
        bool isTrigger = false;
        /// Mass per area, kg/m². Usually 1; 0 adds no mass.
        float density = 1.0f;
        /// Shared friction and bounciness; nullptr uses friction 0.4 and bounciness 0.
        std::shared_ptr<PhysicsMaterial2D> material;
    };

    Collider2D(const Collider2D&) = delete;
    Collider2D& operator=(const Collider2D&) = delete;
    ~Collider2D() override;

    /// The collider reports overlaps instead of colliding.
    bool IsTrigger() const { return isTrigger; }
    /// Makes the collider a trigger or a solid; its contacts end now and re-form as the new kind.
    void SetTrigger(bool trigger);
    /// Offset in the object's local frame, world units before scale.
    Vector2 GetOffset() const { return offset; }
    /// Moves the shape within the object (world units before scale).
    void SetOffset(Vector2 value);
    /// Mass per area, kg/m². Usually 1.
    float GetDensity() const { return density; }
    /// Sets the density, kg/m² (0 or more); the body's mass follows.
    void SetDensity(float value);

    /// The shared material; nullptr when the collider uses the defaults.
    const std::shared_ptr<PhysicsMaterial2D>& GetSharedMaterial() const { return material; }
    /// Uses `value` (nullptr: defaults); its later changes reach this collider and its live contacts.
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> value);
    /// Friction in use, 0 to 1 typically. Default 0.4.
    float GetFriction() const;
    /// Bounciness (restitution) in use, 0 (none) to 1 (elastic). Default 0.
    float GetBounciness() const;

    /// The rigid body this collider belongs to; nullptr while it has a static body of its own.
    RigidBody2D* GetAttachedRigidBody() const { return attached; }
    /// The collider has shapes in the world (it is created, switched on and its shape is valid).
    bool IsSimulated() const { return !fixtures.empty(); }

    /// This collider currently touches (or, for triggers, overlaps) `other`.
    bool IsTouching(const Collider2D& other) const;
    /// This collider touches a solid collider on a layer in `layerMask`.
    bool IsTouchingLayers(unsigned layerMask = 0xFFFFFFFFu) const;
    /// Appends the colliders this one currently touches (triggers only when asked), each once; returns
    /// how many were appended. Reserve `out` to keep it allocation-free.
    int GetContacts(std::vector<Collider2D*>& out, bool includeTriggers = false) const;

protected:
    explicit Collider2D(const Def& def);

    /// Adds the collider's shapes in the object's local frame (offset included, scale not).
    virtual void BuildShapes(FixtureBuilder2D& builder) const = 0;
    /// A shape property changed; the default rebuilds the shapes.
    virtual void ShapeChanged() { Rebuild(); }
    /// Removes and re-adds the shapes (contacts end now, re-form next step).
    void Rebuild();
    /// Changes the centre and radius of a one-circle collider in place, keeping its contacts and the
    /// anchors of joints on its body; false when there is no built circle to change.
    bool ReshapeCircle(Vector2 localCenter, float localRadius);
    /// The collider's type name for messages, "CircleCollider2D".
    virtual const char* KindName() const = 0;
    /// "CircleCollider2D on 'parent/object'", for error messages.
    std::string Describe() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformSetByCode() override;

private:
    friend class FixtureBuilder2D;
    friend class PhysicsMaterial2D;
    friend class PhysicsWorld2D;
    friend class RigidBody2D;

    /// Where the object's frame sits on the body: body-local position and angle, and the object's scale.
    struct Placement {
        Vector2 position;
        float angle = 0.0f;
        Vector2 scale{1.0f, 1.0f};
        bool operator==(const Placement&) const = default;
    };

    RigidBody2D* FindBody() const;
    Placement ComputePlacement() const;
    b2Body* TargetBody() const;
    void BuildFixtures();
    void DestroyFixtures();
    /// Moves the shapes to the body FindBody names now (a new body below, a new parent).
    void Reattach();
    /// The rigid body is going away: forget it without rebuilding.
    void BodyGone();
    void ApplyMaterial();
    void Refilter();
    /// GetContacts, skipping colliders already in out[from..].
    int AppendContacts(std::vector<Collider2D*>& out, bool includeTriggers, std::size_t from) const;
    void FlushWorldEvents();

    Vector2 offset;
    bool isTrigger = false;
    float density = 1.0f;
    std::shared_ptr<PhysicsMaterial2D> material;
    PhysicsWorld2D* world = nullptr;
    RigidBody2D* attached = nullptr;
    b2Body* ownBody = nullptr;
    std::vector<b2Fixture*> fixtures;
    Placement placement;
    /// Position in the world's collider list, kept by the world.
    std::size_t worldIndex = 0;
    bool registered = false;
};

}  // namespace Platform
