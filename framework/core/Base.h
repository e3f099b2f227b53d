#pragma once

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

/// How a body's collisions are found: per step, or swept so fast small bodies cannot tunnel.
enum class CollisionDetectionMode { Discrete, Continuous };

/// One element of a registered sequence: a tween or a whole sequence (a wait, a callback piece).
class SequenceItem {
public:
    SequenceItem(Platform::Tween t) : tween(t), isTween(true) {}
    SequenceItem(Platform::Sequence s) : sequence(s), isTween(false) {}

    Platform::Tween tween;
    Platform::Sequence sequence;
    bool isTween;
};

/// Base of most of the game's components: one-line access to the object's transform, interface
/// rectangle, colour and bodies; tween shortcuts; and a registry of the sequences this component
/// started, all killed (uncompleted) the moment the component is disabled.
///
/// Components that override OnDisable must call Base::OnDisable().
class Base : public Platform::Component {
public:
    Base();

    // Colliders (3D: the coins' trigger volumes and the wheels' coin catchers). Our 3D layer
    // has boxes and spheres only, so there is no capsule getter.
    virtual Platform::Collider3D* GetCollider();
    virtual Platform::BoxCollider3D* GetBoxCollider();
    virtual Platform::SphereCollider3D* GetSphereCollider();
    virtual void SetColliderTrigger(bool isTrigger);

    // Interface position (the object's RectTransform).
    virtual Platform::Vector3 GetAnchoredPosition();
    virtual float GetAnchoredPositionX();
    virtual float GetAnchoredPositionY();
    virtual void SetAnchoredPosition(Platform::Vector2 position);
    virtual void SetAnchoredPositionX(float x);
    virtual void SetAnchoredPositionY(float y);

    // Rigid body. Every simulated body of this game lives in the 2D world, so these reach the
    // object's RigidBody2D; continuous detection makes it a bullet.
    virtual Platform::RigidBody2D* GetRigidbody();
    virtual void SetRigidbodyKinematic(bool isKinematic);
    virtual void SetRigidbodyCollisionDetection(CollisionDetectionMode mode);

    // Hierarchy.
    /// Keeps the world position, rotation and scale.
    virtual void SetParent(Platform::SceneObject* parent);
    virtual void Unparent();
    virtual void SetSiblingIndex(int index);

    // Getters. Positions in world units, rotations as quaternions or Euler degrees, scale local.
    virtual Platform::Vector3 GetPosition();
    virtual float GetPositionX();
    virtual float GetPositionY();
    virtual float GetPositionZ();
    virtual Platform::Vector3 GetLocalPosition();
    virtual float GetLocalPositionX();
    virtual float GetLocalPositionY();
    virtual float GetLocalPositionZ();
    virtual Platform::Quaternion GetRotation();
    virtual Platform::Quaternion GetLocalRotation();
    virtual Platform::Vector3 GetEulerRotation();
    virtual Platform::Vector3 GetLocalEulerRotation();
    virtual float GetRotationX();
    virtual float GetRotationY();
    virtual float GetRotationZ();
    virtual float GetLocalRotationX();
    virtual float GetLocalRotationY();
    virtual float GetLocalRotationZ();
    virtual Platform::Vector3 GetScale();
    virtual float GetScaleX();
    virtual float GetScaleY();
    virtual float GetScaleZ();

    // Setters. A single-axis setter keeps the other two as they are.
    virtual void SetPosition(Platform::Vector3 position);
    virtual void SetPositionX(float value);
    virtual void SetPositionY(float value);
    virtual void SetPositionZ(float value);
    virtual void SetLocalPosition(Platform::Vector3 position);
    virtual void SetLocalPositionX(float value);
    virtual void SetLocalPositionY(float value);
    virtual void SetLocalPositionZ(float value);
    virtual void SetRotation(Platform::Quaternion rotation);
    virtual void SetRotation(Platform::Vector3 euler);
    virtual void SetLocalRotation(Platform::Quaternion rotation);
    virtual void SetLocalRotation(Platform::Vector3 euler);
    virtual void SetRotationX(float angle);
    virtual void SetRotationY(float angle);
    virtual void SetRotationZ(float angle);
    virtual void SetLocalRotationX(float angle);
    virtual void SetLocalRotationY(float angle);
    virtual void SetLocalRotationZ(float angle);
    virtual void SetScale(Platform::Vector3 scale);
    virtual void SetScale(float scale);
    virtual void SetScale(float x, float y, float z);
    virtual void SetScaleX(float value);
    virtual void SetScaleY(float value);
    virtual void SetScaleZ(float value);

    // Sequence registry.
    /// Starts a registered sequence of the items, one after the other. On the "UI" layer it runs
    /// on real time. It plays by itself and leaves the registry when it is killed or completes.
    virtual Platform::Sequence Sequence(std::initializer_list<SequenceItem> items);
    virtual void PauseSequence(std::string_view id);
    virtual void PauseSequences();
    virtual void ResumeSequence(std::string_view id);
    virtual void ResumeSequences();
    virtual void KillSequence(std::string_view id, bool complete);
    virtual void KillSequences(bool complete);
    virtual bool ContainsSequence(std::string_view id);
    virtual bool IsAnySequenceRunning();

    // Sequence pieces (not registered; pass them to Sequence).
    /// A sequence that only waits `delay` seconds.
    virtual Platform::Sequence Delay(float delay);
    /// A sequence that only calls `callback`.
    virtual Platform::Sequence OnFinish(Platform::TweenCallback callback);

    // Tween shortcuts: from the current value to the given one over d seconds. Not registered.
    virtual Platform::Tween Move(Platform::Vector3 v, float d);
    virtual Platform::Tween MoveX(float value, float d);
    virtual Platform::Tween MoveY(float value, float d);
    virtual Platform::Tween MoveZ(float value, float d);
    virtual Platform::Tween MoveLocal(Platform::Vector3 v, float d);
    virtual Platform::Tween MoveLocalX(float value, float d);
    virtual Platform::Tween MoveLocalY(float value, float d);
    virtual Platform::Tween MoveLocalZ(float value, float d);
    virtual Platform::Tween MoveAnchored(Platform::Vector3 v, float d);
    virtual Platform::Tween MoveAnchoredX(float value, float d);
    virtual Platform::Tween MoveAnchoredY(float value, float d);
    virtual Platform::Tween Rotate(Platform::Quaternion q, float d);
    virtual Platform::Tween Rotate(Platform::Vector3 euler, float d);
    virtual Platform::Tween RotateX(float angle, float d);
    virtual Platform::Tween RotateY(float angle, float d);
    virtual Platform::Tween RotateZ(float angle, float d);
    virtual Platform::Tween RotateLocal(Platform::Quaternion q, float d);
    virtual Platform::Tween RotateLocal(Platform::Vector3 euler, float d);
    virtual Platform::Tween RotateLocalX(float angle, float d);
    virtual Platform::Tween RotateLocalY(float angle, float d);
    virtual Platform::Tween RotateLocalZ(float angle, float d);
    virtual Platform::Tween Scale(Platform::Vector3 v, float d);
    virtual Platform::Tween Scale(float s, float d);
    virtual Platform::Tween ScaleX(float value, float d);
    virtual Platform::Tween ScaleY(float value, float d);
    virtual Platform::Tween ScaleZ(float value, float d);
    virtual Platform::Tween Fade(float alpha, float d);
    virtual Platform::Tween Color(Platform::Color colour, float d);
    /// Fades every active text, then image, here and below (CustomFadeAll overrides the alpha),
    /// each as its own registered sequence, and calls onFinish d seconds later.
    virtual void FadeAll(float alpha, float d, Platform::Ease ease, Platform::TweenCallback onFinish);
    virtual Platform::Tween DoHeight(float height, float d);
    virtual Platform::Tween DoWidth(float width, float d);

    // Visual state of the object's image (or, without one, its text).
    virtual float GetFade();
    virtual void SetFade(float alpha);
    virtual Platform::Color GetColor();
    virtual void SetColor(Platform::Color colour);
    virtual float GetHeight();
    virtual float GetWidth();
    virtual void SetHeight(float height);
    virtual void SetWidth(float width);
    virtual void SetFadeAll(float alpha);

    /// Switches this component's object on / off.
    void Activate();
    void Deactivate();
    /// Runs `action` once `delay` seconds of frame time (real time when timeIndependent) have
    /// passed: the first frame at which the remaining time is below 0. Delay 0 runs it next
    /// frame, a negative delay at once (and returns an empty handle). Ends if the object is
    /// switched off first.
    Platform::Scene::RoutineHandle DelayAction(float delay, std::function<void()> action, bool timeIndependent);

    /// The registered sequences, oldest first.
    const std::vector<Platform::Sequence>& GetSequences() const { return sequences; }

protected:
    void OnDisable() override;

    Platform::TweenEngine& Tweens() const;
    /// The object's image, else its text; a programming error without either.
    Platform::Graphic& ColorTarget() const;
    Platform::RectTransform& Rect() const;

private:
    void Register(Platform::Sequence sequence);

    std::vector<Platform::Sequence> sequences;
    std::vector<Platform::Sequence> killScratch;
};

}  // namespace Quarnix::Core
