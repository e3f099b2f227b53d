#pragma once

namespace Platform {

class Scene;
class SceneObject;
class Transform;
class Collider2D;
class Collider3D;
class ImmediateOverlay;
struct Collision2D;

/// A behaviour attached to a scene object. The scene calls the hooks below; the rules are kept
/// in one place (Scene) and read:
/// - OnCreate runs once, the first time the object is active in the hierarchy (at once when the
///   component is added to an active object, including copies made from a template).
/// - OnEnable / OnDisable follow "enabled and object active in the hierarchy"; OnEnable runs right
///   after OnCreate. Deactivating a parent disables every component below it.
/// - OnStart runs once, before the first update the component takes part in.
/// - OnFixedUpdate runs per physics step, OnUpdate per frame, OnLateUpdate after all OnUpdates.
/// - OnDestroy runs at the end of the frame in which the object was destroyed, if OnCreate ran.
/// - Collision and trigger hooks arrive after the physics step, never while the world is locked.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& GetObject() const { return *owner; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    /// The component's own enabled flag.
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy: the hooks run.
    bool IsActiveAndEnabled() const;
    bool HasBeenCreated() const { return created; }

    /// Defined in SceneObject.h, which every component source includes.
    template <typename T>
    T* GetComponent() const;

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnStart() {}
    /// The base versions tell the scene that the component does not use the hook, so it is
    /// dropped from that hook's list after the first call and costs nothing afterwards.
    virtual void OnUpdate() { usesUpdate = false; }
    virtual void OnFixedUpdate() { usesFixedUpdate = false; }
    virtual void OnLateUpdate() { usesLateUpdate = false; }

    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnTriggerEnter(Collider3D&) {}
    virtual void OnTriggerExit(Collider3D&) {}
    /// The animation pass that places limbs (inverse kinematics), after the late hooks.
    virtual void OnIKPass() { usesIKPass = false; }
    /// Immediate-mode overlay drawing, once per rendered frame.
    virtual void OnImmediateGui(ImmediateOverlay&) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    /// The transform of this object or of an ancestor was set from code.
    virtual void OnTransformSetByCode() {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class ComponentHooks;

    SceneObject* owner = nullptr;
    bool enabled = true;
    bool created = false;
    bool enabledCalled = false;
    bool started = false;
    bool usesUpdate = true;
    bool usesFixedUpdate = true;
    bool usesLateUpdate = true;
    bool usesIKPass = true;
    bool inUpdateList = false;
    bool inFixedList = false;
    bool inLateList = false;
    bool inIKList = false;
    /// Going down with its object: the scene drops it from its lists in one pass.
    bool forgotten = false;
};

/// Lets the engine's own systems (physics, UI, rendering) call the protected hooks.
class ComponentHooks {
public:
    static void CollisionEnter2D(Component& c, const Collision2D& col) { c.OnCollisionEnter2D(col); }
    static void CollisionExit2D(Component& c, const Collision2D& col) { c.OnCollisionExit2D(col); }
    static void TriggerEnter2D(Component& c, Collider2D& other) { c.OnTriggerEnter2D(other); }
    static void TriggerExit2D(Component& c, Collider2D& other) { c.OnTriggerExit2D(other); }
    static void TriggerEnter(Component& c, Collider3D& other) { c.OnTriggerEnter(other); }
    static void TriggerExit(Component& c, Collider3D& other) { c.OnTriggerExit(other); }
    static void ImmediateGui(Component& c, ImmediateOverlay& overlay) { c.OnImmediateGui(overlay); }
};

}  // namespace Platform
