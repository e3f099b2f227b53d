#pragma once

#include "framework/core/CollisionDetectionMode.h"
#include "framework/core/SequenceItem.h"

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCallback.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace Platform {
class TweenEngine;
class Graphic;
class RectTransform;
class Collider3D;
class BoxCollider3D;
class SphereCollider3D;
class RigidBody2D;
}  // namespace Platform

namespace Quarnix::Core {

/// Base of most of the game's components: one-line access to the object's transform, interface
/// rectangle, colour and bodies; tween shortcuts; and a registry of the sequences this component
/// started, all killed (uncompleted) the moment the component is disabled.
///
/// World space unless "Local"; Euler angles in degrees; "scale" is always the local scale;
/// durations `d` in seconds (typical 0.3). Components that override OnDisable must call
/// Base::OnDisable().
class Base : public Platform::Component {
public:
    Base();
    /// Kills, uncompleted, what is still registered (sequences started while the component was off).
    ~Base() override;

    // Colliders (3D: the coins' trigger volumes and the wheels' coin catchers). Our 3D layer
    // has boxes and spheres only, so there is no capsule getter.
    /// The object's 3D collider of any shape, or nullptr.
    virtual Platform::Collider3D* GetCollider();
    /// The object's box collider, or nullptr.
    virtual Platform::BoxCollider3D* GetBoxCollider();
    /// The object's sphere collider, or nullptr.
    virtual Platform::SphereCollider3D* GetSphereCollider();
    /// Sets the trigger flag of GetCollider(); an object without one is a programming error.
    virtual void SetColliderTrigger(bool isTrigger);

    // Interface position: the object's RectTransform, in canvas units. Without one, every call
    // below is a programming error.
    /// The anchored position as (x, y, 0).
    virtual Platform::Vector3 GetAnchoredPosition();
    /// The anchored position's x.
    virtual float GetAnchoredPositionX();
    /// The anchored position's y.
    virtual float GetAnchoredPositionY();
    /// Sets the anchored position.
    virtual void SetAnchoredPosition(Platform::Vector2 position);
    /// Sets the anchored x, keeping y.
    virtual void SetAnchoredPositionX(float x);
    /// Sets the anchored y, keeping x.
    virtual void SetAnchoredPositionY(float y);

    // Rigid body. Every simulated body of this game lives in the 2D world, so these reach the
    // object's RigidBody2D; continuous detection makes it a bullet.
    /// The object's rigid body, or nullptr.
    virtual Platform::RigidBody2D* GetRigidbody();
    /// Makes GetRigidbody() kinematic or dynamic; an object without one is a programming error.
    virtual void SetRigidbodyKinematic(bool isKinematic);
    /// Continuous makes GetRigidbody() a bullet; an object without one is a programming error.
    virtual void SetRigidbodyCollisionDetection(CollisionDetectionMode mode);

    // Hierarchy.
    /// Moves the object under `parent`, keeping its world position, rotation and scale.
    virtual void SetParent(Platform::SceneObject* parent);
    /// Moves the object to the scene root, keeping its world placement.
    virtual void Unparent();
    /// Moves the object to this place among its siblings (clamped).
    virtual void SetSiblingIndex(int index);

    // Getters.
    /// World position, world units.
    virtual Platform::Vector3 GetPosition();
    /// World x.
    virtual float GetPositionX();
    /// World y.
    virtual float GetPositionY();
    /// World z.
    virtual float GetPositionZ();
    /// Position relative to the parent.
    virtual Platform::Vector3 GetLocalPosition();
    /// Local x.
    virtual float GetLocalPositionX();
    /// Local y.
    virtual float GetLocalPositionY();
    /// Local z.
    virtual float GetLocalPositionZ();
    /// World rotation.
    virtual Platform::Quaternion GetRotation();
    /// Rotation relative to the parent.
    virtual Platform::Quaternion GetLocalRotation();
    /// World rotation as Euler degrees.
    virtual Platform::Vector3 GetEulerRotation();
    /// Local rotation as Euler degrees.
    virtual Platform::Vector3 GetLocalEulerRotation();
    /// World Euler x, degrees.
    virtual float GetRotationX();
    /// World Euler y, degrees.
    virtual float GetRotationY();
    /// World Euler z, degrees.
    virtual float GetRotationZ();
    /// Local Euler x, degrees.
    virtual float GetLocalRotationX();
    /// Local Euler y, degrees.
    virtual float GetLocalRotationY();
    /// Local Euler z, degrees.
    virtual float GetLocalRotationZ();
    /// Local scale. Usually (1, 1, 1).
    virtual Platform::Vector3 GetScale();
    /// Local scale x.
    virtual float GetScaleX();
    /// Local scale y.
    virtual float GetScaleY();
    /// Local scale z.
    virtual float GetScaleZ();

    // Setters. A single-axis setter keeps the other two as they currently are.
    /// Sets the world position.
    virtual void SetPosition(Platform::Vector3 position);
    /// Sets the world x.
    virtual void SetPositionX(float value);
    /// Sets the world y.
    virtual void SetPositionY(float value);
    /// Sets the world z.
    virtual void SetPositionZ(float value);
    /// Sets the position relative to the parent.
    virtual void SetLocalPosition(Platform::Vector3 position);
    /// Sets the local x.
    virtual void SetLocalPositionX(float value);
    /// Sets the local y.
    virtual void SetLocalPositionY(float value);
    /// Sets the local z.
    virtual void SetLocalPositionZ(float value);
    /// Sets the world rotation.
    virtual void SetRotation(Platform::Quaternion rotation);
    /// Sets the world rotation from Euler degrees.
    virtual void SetRotation(Platform::Vector3 euler);
    /// Sets the local rotation.
    virtual void SetLocalRotation(Platform::Quaternion rotation);
    /// Sets the local rotation from Euler degrees.
    virtual void SetLocalRotation(Platform::Vector3 euler);
    /// Sets the world Euler x, keeping the current world y and z angles.
    virtual void SetRotationX(float angle);
    /// Sets the world Euler y, keeping x and z.
    virtual void SetRotationY(float angle);
    /// Sets the world Euler z, keeping x and y.
    virtual void SetRotationZ(float angle);
    /// Sets the local Euler x, keeping the current local y and z angles.
    virtual void SetLocalRotationX(float angle);
    /// Sets the local Euler y, keeping x and z.
    virtual void SetLocalRotationY(float angle);
    /// Sets the local Euler z, keeping x and y.
    virtual void SetLocalRotationZ(float angle);
    /// Sets the local scale.
    virtual void SetScale(Platform::Vector3 scale);
    /// Sets the local scale to (s, s, s).
    virtual void SetScale(float scale);
    /// Sets the local scale to (x, y, z).
    virtual void SetScale(float x, float y, float z);
    /// Sets the local scale x.
    virtual void SetScaleX(float value);
    /// Sets the local scale y.
    virtual void SetScaleY(float value);
    /// Sets the local scale z.
    virtual void SetScaleZ(float value);

    // Sequence registry. Ids are compared exactly; sequences without an id never match.
    /// Starts a registered sequence of the items, one after the other. On the "UI" layer it runs
    /// on real time, elsewhere on scaled time. It plays by itself and leaves the registry when it
    /// is killed or completes. Its kill callback belongs to the registry: do not replace it.
    virtual Platform::Sequence Sequence(std::initializer_list<SequenceItem> items);
    /// Pauses every registered sequence with this id.
    virtual void PauseSequence(std::string_view id);
    /// Pauses every registered sequence, first to last.
    virtual void PauseSequences();
    /// Plays every registered sequence with this id.
    virtual void ResumeSequence(std::string_view id);
    /// Plays every registered sequence, first to last.
    virtual void ResumeSequences();
    /// From the newest to the oldest: unregisters and kills each sequence with this id; with
    /// `complete` it first runs to its end, callbacks included.
    virtual void KillSequence(std::string_view id, bool complete);
    /// From the newest to the oldest: kills each registered sequence (completing it first with
    /// `complete`). Sequences that a completion callback starts meanwhile stay registered.
    virtual void KillSequences(bool complete);
    /// Whether a registered sequence has this id.
    virtual bool ContainsSequence(std::string_view id);
    /// Whether any sequence is registered, playing or paused.
    virtual bool IsAnySequenceRunning();

    // Sequence pieces (not registered; pass them to Sequence).
    /// A sequence that only waits `delay` seconds.
    virtual Platform::Sequence Delay(float delay);
    /// A sequence that only calls `callback`.
    virtual Platform::Sequence OnFinish(Platform::TweenCallback callback);

    // Tween shortcuts: from the value at the tween's start to the given one over d seconds.
    // Not registered; the caller normally passes them to Sequence. The one-axis ones (MoveX,
    // MoveLocalY, MoveAnchoredX, ScaleZ, ...) animate only their axis and read the others live,
    // so they chain and run side by side without putting another axis back.
    /// World position to v.
    virtual Platform::Tween Move(Platform::Vector3 v, float d);
    /// World x to value; y and z stay whatever they are meanwhile.
    virtual Platform::Tween MoveX(float value, float d);
    /// World y to value.
    virtual Platform::Tween MoveY(float value, float d);
    /// World z to value.
    virtual Platform::Tween MoveZ(float value, float d);
    /// Local position to v.
    virtual Platform::Tween MoveLocal(Platform::Vector3 v, float d);
    /// Local x to value.
    virtual Platform::Tween MoveLocalX(float value, float d);
    /// Local y to value.
    virtual Platform::Tween MoveLocalY(float value, float d);
    /// Local z to value.
    virtual Platform::Tween MoveLocalZ(float value, float d);
    /// Anchored position to (v.x, v.y), canvas units.
    virtual Platform::Tween MoveAnchored(Platform::Vector3 v, float d);
    /// Anchored x to value.
    virtual Platform::Tween MoveAnchoredX(float value, float d);
    /// Anchored y to value.
    virtual Platform::Tween MoveAnchoredY(float value, float d);
    /// World rotation to q (spherical).
    virtual Platform::Tween Rotate(Platform::Quaternion q, float d);
    /// World Euler angles to `euler`, each axis the shortest way.
    virtual Platform::Tween Rotate(Platform::Vector3 euler, float d);
    /// World Euler x to angle, the other axes at their current angles.
    virtual Platform::Tween RotateX(float angle, float d);
    /// World Euler y to angle.
    virtual Platform::Tween RotateY(float angle, float d);
    /// World Euler z to angle.
    virtual Platform::Tween RotateZ(float angle, float d);
    /// Local rotation to q (spherical).
    virtual Platform::Tween RotateLocal(Platform::Quaternion q, float d);
    /// Local Euler angles to `euler`, each axis the shortest way.
    virtual Platform::Tween RotateLocal(Platform::Vector3 euler, float d);
    /// Local Euler x to angle.
    virtual Platform::Tween RotateLocalX(float angle, float d);
    /// Local Euler y to angle.
    virtual Platform::Tween RotateLocalY(float angle, float d);
    /// Local Euler z to angle.
    virtual Platform::Tween RotateLocalZ(float angle, float d);
    /// Local scale to v.
    virtual Platform::Tween Scale(Platform::Vector3 v, float d);
    /// Local scale to (s, s, s).
    virtual Platform::Tween Scale(float s, float d);
    /// Local scale x to value.
    virtual Platform::Tween ScaleX(float value, float d);
    /// Local scale y to value.
    virtual Platform::Tween ScaleY(float value, float d);
    /// Local scale z to value.
    virtual Platform::Tween ScaleZ(float value, float d);
    /// Alpha of the image (else the text) to `alpha`, 0..1, keeping red, green and blue.
    virtual Platform::Tween Fade(float alpha, float d);
    /// Colour of the image (else the text) to `colour`.
    virtual Platform::Tween Color(Platform::Color colour, float d);
    /// Fades every active text, then every active image, here and below, each as its own
    /// registered sequence (a CustomFadeAll on an element's object gives its alpha instead),
    /// and calls onFinish, unless empty, from one more registered sequence d seconds later.
    virtual void FadeAll(float alpha, float d, Platform::Ease ease, Platform::TweenCallback onFinish);
    /// Interface rectangle to (current width, height), canvas units.
    virtual Platform::Tween DoHeight(float height, float d);
    /// Interface rectangle to (width, current height), canvas units.
    virtual Platform::Tween DoWidth(float width, float d);

    // Visual state. Fade and colour act on the object's image, else its text; an object with
    // neither is a programming error. Sizes are the interface rectangle's, canvas units.
    /// Alpha of the colour, 0..1.
    virtual float GetFade();
    /// Sets the alpha, keeping red, green and blue.
    virtual void SetFade(float alpha);
    /// The colour, RGBA 0..1.
    virtual Platform::Color GetColor();
    /// Sets the colour.
    virtual void SetColor(Platform::Color colour);
    /// The rectangle's height.
    virtual float GetHeight();
    /// The rectangle's width.
    virtual float GetWidth();
    /// Sets the height, keeping the width.
    virtual void SetHeight(float height);
    /// Sets the width, keeping the height.
    virtual void SetWidth(float width);
    /// Sets the alpha of every active text, then image, here and below at once, keeping red,
    /// green and blue. CustomFadeAll is not consulted.
    virtual void SetFadeAll(float alpha);

    /// Switches this component's object on.
    void Activate();
    /// Switches this component's object off (which kills the registered sequences).
    void Deactivate();
    /// Runs `action` on the first frame at which `delay` minus the frame times since the call
    /// (real time when timeIndependent, else scaled) is below 0: delay 0 runs it next frame, a
    /// negative delay at once (returning an empty handle). The wait ends unrun if the object is
    /// switched off first. An empty action is refused with an error line and an empty handle.
    Platform::Scene::RoutineHandle DelayAction(float delay, std::function<void()> action, bool timeIndependent);

    /// The registered sequences, oldest first.
    const std::vector<Platform::Sequence>& GetSequences() const { return sequences; }

protected:
    void OnDisable() override;

    /// The scene's tween engine.
    Platform::TweenEngine& Tweens() const;
    /// The object's image, else its text; a programming error without either.
    Platform::Graphic& ColorTarget() const;
    /// The object's interface rectangle; a programming error without one.
    Platform::RectTransform& Rect() const;

private:
    /// The object's rigid body for `operation`; a programming error without one.
    Platform::RigidBody2D& Body(const char* operation);
    void Register(Platform::Sequence sequence);
    void Unregister(Platform::Sequence sequence);
    /// Drops handles killed behind the registry's back (a replaced kill callback).
    void DropKilled();
    /// A buffer for a kill walk. Kill callbacks may start another walk on this component, so
    /// each walk owns its buffer; the spare one is handed back and reused, allocating nothing.
    std::vector<Platform::Sequence> TakeWalkBuffer();
    void GiveBackWalkBuffer(std::vector<Platform::Sequence>&& buffer);

    std::vector<Platform::Sequence> sequences;
    std::vector<Platform::Sequence> spareWalkBuffer;
};

}  // namespace Quarnix::Core
