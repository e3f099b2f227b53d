/*
 * Gives components short calls for position, rotation, scale, colour, size and physics, and for
 * animating them. The tween shortcuts only build a tween in the scene's engine; Sequence() strings
 * tweens together and registers the result in this component's list. Pausing, resuming, killing
 * and asking by id work on that list alone, so a tween that never went through Sequence() is out
 * of their reach. A sequence leaves the list through its kill callback, or earlier when a kill
 * walk takes it out. Disabling the component kills what is registered, without completing it.
 */
#include "framework/core/Base.h"

#include "framework/core/CustomFadeAll.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/BoxCollider3D.h"
#include "platform/physics/Collider3D.h"
#include "platform/physics/RigidBody2D.h"
#include "platform/physics/SphereCollider3D.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Quarnix::Core {

using Platform::Quaternion;
using Platform::Tween;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// A sequence without an id matches nothing, not even an empty id, so asking for "" can't hit all
// the unnamed ones.
bool IdMatches(const Platform::Sequence& s, std::string_view id) {
    std::string_view own = s.GetId();
    return !own.empty() && own == id;
}

}  // namespace

// Room for eight sequences and for a walk over them, so a component with no more than that needs
// no further allocation for either list.
Base::Base() {
    sequences.reserve(8);
    spareWalkBuffer.reserve(8);
}

Base::~Base() {
    // Only a component that was off when it started a sequence still has one here; its kill
    // callback points at this component, so it must die first. The scene's tween engine
    // outlives every object of the scene.
    while (!sequences.empty()) {
        // Copied and popped before the kill, so the kill callback finds nothing to remove and the
        // loop gets shorter on each pass.
        Platform::Sequence s = sequences.back();
        sequences.pop_back();
        s.Kill(false);
    }
}

Platform::TweenEngine& Base::Tweens() const { return GetScene().GetSystem<Platform::TweenSystem>().GetEngine(); }

// The image wins when an object has both. Throwing when there is neither lets the callers use the
// reference without a check.
Platform::Graphic& Base::ColorTarget() const {
    if (auto* image = GetComponent<Platform::Image>()) return *image;
    if (auto* text = GetComponent<Platform::Text>()) return *text;
    throw std::logic_error("Colour and fade operations need an image or a text label on '" + GetObject().GetName() +
                           "'; it has neither.");
}

Platform::RectTransform& Base::Rect() const {
    if (auto* rect = GetComponent<Platform::RectTransform>()) return *rect;
    throw std::logic_error("Interface position and size operations need a RectTransform on '" + GetObject().GetName() +
                           "'; it has none.");
}

// The operation's name is only used for the error text, so the message tells which call needed the
// body.
Platform::RigidBody2D& Base::Body(const char* operation) {
    if (Platform::RigidBody2D* b = GetRigidbody()) return *b;
    throw std::logic_error(std::string(operation) + " needs a rigid body on '" + GetObject().GetName() +
                           "'; it has none.");
}

// Colliders and bodies.

Platform::Collider3D* Base::GetCollider() { return GetComponent<Platform::Collider3D>(); }
Platform::BoxCollider3D* Base::GetBoxCollider() { return GetComponent<Platform::BoxCollider3D>(); }
Platform::SphereCollider3D* Base::GetSphereCollider() { return GetComponent<Platform::SphereCollider3D>(); }
void Base::SetColliderTrigger(bool isTrigger) {
    Platform::Collider3D* c = GetCollider();
    if (!c) {
        throw std::logic_error("SetColliderTrigger needs a 3D collider on '" + GetObject().GetName() +
                               "'; it has none.");
    }
    c->SetTrigger(isTrigger);
}

Platform::RigidBody2D* Base::GetRigidbody() { return GetComponent<Platform::RigidBody2D>(); }
void Base::SetRigidbodyKinematic(bool isKinematic) { Body("SetRigidbodyKinematic").SetKinematic(isKinematic); }
void Base::SetRigidbodyCollisionDetection(CollisionDetectionMode mode) {
    // Any mode other than Continuous switches the bullet flag off.
    Body("SetRigidbodyCollisionDetection").SetBullet(mode == CollisionDetectionMode::Continuous);
}

// Interface position.

Vector3 Base::GetAnchoredPosition() {
    Vector2 p = Rect().GetAnchoredPosition();
    // Anchored positions have two axes; z is filled with 0 to fit the Vector3 the other position
    // getters return.
    return {p.x, p.y, 0.0f};
}
float Base::GetAnchoredPositionX() { return Rect().GetAnchoredPosition().x; }
float Base::GetAnchoredPositionY() { return Rect().GetAnchoredPosition().y; }
void Base::SetAnchoredPosition(Vector2 position) { Rect().SetAnchoredPosition(position); }
// The position can only be written whole, so the other axis is read back and passed along
// unchanged.
void Base::SetAnchoredPositionX(float x) { Rect().SetAnchoredPosition({x, Rect().GetAnchoredPosition().y}); }
void Base::SetAnchoredPositionY(float y) { Rect().SetAnchoredPosition({Rect().GetAnchoredPosition().x, y}); }

// Hierarchy.

void Base::SetParent(Platform::SceneObject* parent) { GetObject().SetParent(parent, true); }
void Base::Unparent() { GetObject().SetParent(nullptr, true); }
void Base::SetSiblingIndex(int index) { GetObject().SetSiblingIndex(index); }

// Getters.

Vector3 Base::GetPosition() { return GetTransform().GetPosition(); }
float Base::GetPositionX() { return GetPosition().x; }
float Base::GetPositionY() { return GetPosition().y; }
float Base::GetPositionZ() { return GetPosition().z; }
Vector3 Base::GetLocalPosition() { return GetTransform().GetLocalPosition(); }
float Base::GetLocalPositionX() { return GetLocalPosition().x; }
float Base::GetLocalPositionY() { return GetLocalPosition().y; }
float Base::GetLocalPositionZ() { return GetLocalPosition().z; }
Quaternion Base::GetRotation() { return GetTransform().GetRotation(); }
Quaternion Base::GetLocalRotation() { return GetTransform().GetLocalRotation(); }
Vector3 Base::GetEulerRotation() { return GetTransform().GetEulerAngles(); }
Vector3 Base::GetLocalEulerRotation() { return GetTransform().GetLocalEulerAngles(); }
float Base::GetRotationX() { return GetEulerRotation().x; }
float Base::GetRotationY() { return GetEulerRotation().y; }
float Base::GetRotationZ() { return GetEulerRotation().z; }
float Base::GetLocalRotationX() { return GetLocalEulerRotation().x; }
float Base::GetLocalRotationY() { return GetLocalEulerRotation().y; }
float Base::GetLocalRotationZ() { return GetLocalEulerRotation().z; }
// Scale means the local scale throughout this class, in the setters and tweens too; a parent's
// scale is not part of it.
Vector3 Base::GetScale() { return GetTransform().GetLocalScale(); }
float Base::GetScaleX() { return GetScale().x; }
float Base::GetScaleY() { return GetScale().y; }
float Base::GetScaleZ() { return GetScale().z; }

// Setters.

void Base::SetPosition(Vector3 position) { GetTransform().SetPosition(position); }
// The one-axis setters read the whole vector, replace one component and write it all back. With
// the position at (1, 2, 3), SetPositionX(9) writes (9, 2, 3).
void Base::SetPositionX(float value) {
    Vector3 p = GetPosition();
    p.x = value;
    SetPosition(p);
}
void Base::SetPositionY(float value) {
    Vector3 p = GetPosition();
    p.y = value;
    SetPosition(p);
}
void Base::SetPositionZ(float value) {
    Vector3 p = GetPosition();
    p.z = value;
    SetPosition(p);
}
void Base::SetLocalPosition(Vector3 position) { GetTransform().SetLocalPosition(position); }
void Base::SetLocalPositionX(float value) {
    Vector3 p = GetLocalPosition();
    p.x = value;
    SetLocalPosition(p);
}
void Base::SetLocalPositionY(float value) {
    Vector3 p = GetLocalPosition();
    p.y = value;
    SetLocalPosition(p);
}
void Base::SetLocalPositionZ(float value) {
    Vector3 p = GetLocalPosition();
    p.z = value;
    SetLocalPosition(p);
}
void Base::SetRotation(Quaternion rotation) { GetTransform().SetRotation(rotation); }
void Base::SetRotation(Vector3 euler) { GetTransform().SetEulerAngles(euler); }
void Base::SetLocalRotation(Quaternion rotation) { GetTransform().SetLocalRotation(rotation); }
void Base::SetLocalRotation(Vector3 euler) { GetTransform().SetLocalEulerAngles(euler); }
// Works on the Euler angles as the transform reports them: the two angles not named are read and
// written back as they came.
void Base::SetRotationX(float angle) {
    Vector3 e = GetEulerRotation();
    e.x = angle;
    SetRotation(e);
}
void Base::SetRotationY(float angle) {
    Vector3 e = GetEulerRotation();
    e.y = angle;
    SetRotation(e);
}
void Base::SetRotationZ(float angle) {
    Vector3 e = GetEulerRotation();
    e.z = angle;
    SetRotation(e);
}
void Base::SetLocalRotationX(float angle) {
    Vector3 e = GetLocalEulerRotation();
    e.x = angle;
    SetLocalRotation(e);
}
void Base::SetLocalRotationY(float angle) {
    Vector3 e = GetLocalEulerRotation();
    e.y = angle;
    SetLocalRotation(e);
}
void Base::SetLocalRotationZ(float angle) {
    Vector3 e = GetLocalEulerRotation();
    e.z = angle;
    SetLocalRotation(e);
}
void Base::SetScale(Vector3 scale) { GetTransform().SetLocalScale(scale); }
// One number scales all axes alike: 2 becomes (2, 2, 2), so a flat object's z scale changes too.
void Base::SetScale(float scale) { SetScale(Vector3{scale, scale, scale}); }
void Base::SetScale(float x, float y, float z) { SetScale(Vector3{x, y, z}); }
void Base::SetScaleX(float value) {
    Vector3 s = GetScale();
    s.x = value;
    SetScale(s);
}
void Base::SetScaleY(float value) {
    Vector3 s = GetScale();
    s.y = value;
    SetScale(s);
}
void Base::SetScaleZ(float value) {
    Vector3 s = GetScale();
    s.z = value;
    SetScale(s);
}

// Sequence registry.

void Base::Register(Platform::Sequence sequence) {
    // Clears out handles of sequences that are already dead, so the list doesn't grow with them.
    DropKilled();
    // The callback holds a plain pointer to this component. That is why the destructor has to kill
    // whatever is still registered.
    sequence.OnKill([this, sequence] { Unregister(sequence); });
    sequences.push_back(sequence);
}

// Finding nothing is normal here: KillSequence and the destructor take the entry out before they
// kill, and the callback arrives afterwards.
void Base::Unregister(Platform::Sequence sequence) {
    auto it = std::find(sequences.begin(), sequences.end(), sequence);
    if (it != sequences.end()) sequences.erase(it);
}

void Base::DropKilled() {
    // Goes by the sequence's own state and doesn't depend on its kill callback having run.
    std::erase_if(sequences, [](const Platform::Sequence& s) { return !s.IsActive(); });
}

// Moves the spare buffer out, so a kill started from a callback during a walk gets a different
// vector and can't overwrite the one being walked. The nested walk then allocates its own storage
// if it needs it.
std::vector<Platform::Sequence> Base::TakeWalkBuffer() {
    std::vector<Platform::Sequence> buffer = std::move(spareWalkBuffer);
    buffer.clear();
    return buffer;
}

void Base::GiveBackWalkBuffer(std::vector<Platform::Sequence>&& buffer) {
    buffer.clear();
    // Keeps the larger of the two. If an outer walk took a buffer of 8 and a nested one meanwhile
    // gave back a buffer of 2, the outer one's 8 replaces it.
    if (buffer.capacity() > spareWalkBuffer.capacity()) spareWalkBuffer = std::move(buffer);
}

Platform::Sequence Base::Sequence(std::initializer_list<SequenceItem> items) {
    Platform::Sequence sequence = Tweens().CreateSequence();
    // Objects on the interface layer animate on the unscaled clock, so a time scale of 0 doesn't
    // freeze them. The layer is read once, here; changing it later doesn't move a sequence to the
    // other clock.
    if (GetObject().GetLayer() == Platform::Layers::UI) sequence.SetUpdate(Platform::UpdateClock::UnscaledFrame);
    for (const SequenceItem& item : items) {
        if (item.isTween) {
            sequence.Append(item.tween);
        } else {
            sequence.Append(item.sequence);
        }
    }
    // Registered even when the list of items is empty, so what is returned can be paused or killed
    // through this component until it ends.
    Register(sequence);
    return sequence;
}

// Pausing and playing run no callbacks, so these walk the list itself.

void Base::PauseSequence(std::string_view id) {
    // Ids needn't be unique: every registered sequence with this id is paused, not just the first.
    for (const auto& s : sequences) {
        if (IdMatches(s, id)) s.Pause();
    }
}

void Base::PauseSequences() {
    for (const auto& s : sequences) s.Pause();
}

void Base::ResumeSequence(std::string_view id) {
    for (const auto& s : sequences) {
        if (IdMatches(s, id)) s.Play();
    }
}

void Base::ResumeSequences() {
    for (const auto& s : sequences) s.Play();
}

// Killing runs callbacks, which may kill, start or complete sequences of this component (a
// completion callback that switches the object off runs the disable rule in the middle of the
// walk). So the walks go over a copy taken at the start and look each entry up again before
// acting on it; sequences started meanwhile are not in the copy and stay registered.

void Base::KillSequence(std::string_view id, bool complete) {
    std::vector<Platform::Sequence> walk = TakeWalkBuffer();
    // Collects from the back, so the newest sequence is killed first. Testing before decrementing
    // keeps the unsigned index from wrapping: with three entries it takes the values 2, 1, 0.
    for (std::size_t i = sequences.size(); i-- > 0;) {
        if (IdMatches(sequences[i], id)) walk.push_back(sequences[i]);
    }
    for (const Platform::Sequence& s : walk) {
        auto it = std::find(sequences.begin(), sequences.end(), s);
        // No longer registered, so an earlier kill's callbacks have already dealt with it.
        if (it == sequences.end()) continue;
        // Taken out before the kill, so callbacks that ask about this sequence no longer find it,
        // and a nested kill by the same id doesn't pick it up again.
        sequences.erase(it);
        s.Kill(complete);
    }
    GiveBackWalkBuffer(std::move(walk));
}

void Base::KillSequences(bool complete) {
    if (sequences.empty()) return;
    std::vector<Platform::Sequence> walk = TakeWalkBuffer();
    // Copied in the order of registration; the loop below runs backwards over it, so the newest
    // goes first, as in KillSequence.
    walk.assign(sequences.begin(), sequences.end());
    // Each kill callback unregisters its own sequence, so while the walk runs the list shows the
    // ones still waiting for their turn.
    for (std::size_t i = walk.size(); i-- > 0;) walk[i].Kill(complete);
    // A sequence whose kill is still under way (it was completing when this walk began) leaves
    // the list now; its callback later finds nothing to remove.
    for (const Platform::Sequence& s : walk) Unregister(s);
    GiveBackWalkBuffer(std::move(walk));
}

bool Base::ContainsSequence(std::string_view id) {
    // Ended sequences are dropped first, so an id counts only while its sequence is alive.
    DropKilled();
    for (const auto& s : sequences) {
        if (IdMatches(s, id)) return true;
    }
    return false;
}

// A paused sequence counts as running too: the answer is true as long as any registered sequence
// is alive.
bool Base::IsAnySequenceRunning() {
    DropKilled();
    return !sequences.empty();
}

// Not registered by itself. It is meant as an item for Sequence(), which registers the whole; used
// alone, KillSequences and the disable rule don't reach it. The same holds for OnFinish.
Platform::Sequence Base::Delay(float delay) { return Tweens().CreateSequence().AppendInterval(delay); }

Platform::Sequence Base::OnFinish(Platform::TweenCallback callback) {
    return Tweens().CreateSequence().AppendCallback(std::move(callback));
}

// Killing without completion leaves values where the animation had brought them instead of jumping
// to their end.
void Base::OnDisable() { KillSequences(false); }

// Tween shortcuts.

namespace {

// One axis of a vector value, read and written live: the other axes keep whatever other code or
// tweens give them while this one runs, and a one-axis tween that starts later in a sequence
// starts from where the earlier ones left that axis.
template <typename Vec, typename Get, typename Set>
Tween AxisTween(Platform::TweenEngine& engine, Get get, Set set, float Vec::*axis, float value, float d) {
    // The member pointer picks the axis, so one template serves Vector2 and Vector3 values.
    return engine.To([get, axis] { return get().*axis; },
                     [get, set, axis](float v) {
                         // Read again on every step. If other code moves x from 5 to 7 while this
                         // tween drives y, the next write carries x = 7 and not the old 5.
                         Vec whole = get();
                         whole.*axis = v;
                         set(whole);
                     },
                     value, d);
}

// The lambdas hold the transform as a plain pointer, so it must live as long as the tween does.
// The target set at the end ties the tween to that same transform.
Tween PositionAxis(Platform::TweenEngine& engine, Platform::Transform* t, float Vector3::*axis, float value, float d) {
    return AxisTween<Vector3>(
               engine, [t] { return t->GetPosition(); }, [t](Vector3 p) { t->SetPosition(p); }, axis, value, d)
        .SetTarget(t);
}

Tween LocalPositionAxis(Platform::TweenEngine& engine, Platform::Transform* t, float Vector3::*axis, float value,
                        float d) {
    return AxisTween<Vector3>(
               engine, [t] { return t->GetLocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, axis, value,
               d)
        .SetTarget(t);
}

// The two-axis version for interface objects; the tween's target is the RectTransform whose
// anchored position it writes.
Tween AnchoredAxis(Platform::TweenEngine& engine, Platform::RectTransform* r, float Vector2::*axis, float value,
                   float d) {
    return AxisTween<Vector2>(
               engine, [r] { return r->GetAnchoredPosition(); }, [r](Vector2 p) { r->SetAnchoredPosition(p); }, axis,
               value, d)
        .SetTarget(r);
}

Tween ScaleAxis(Platform::TweenEngine& engine, Platform::Transform* t, float Vector3::*axis, float value, float d) {
    return AxisTween<Vector3>(
               engine, [t] { return t->GetLocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, axis, value, d)
        .SetTarget(t);
}

}  // namespace

// Every step writes all three axes, so nothing else can move the object on any of them meanwhile.
// MoveX, MoveY and MoveZ leave the other two free.
Tween Base::Move(Vector3 v, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens().To([t] { return t->GetPosition(); }, [t](Vector3 p) { t->SetPosition(p); }, v, d).SetTarget(t);
}
Tween Base::MoveX(float value, float d) { return PositionAxis(Tweens(), &GetTransform(), &Vector3::x, value, d); }
Tween Base::MoveY(float value, float d) { return PositionAxis(Tweens(), &GetTransform(), &Vector3::y, value, d); }
Tween Base::MoveZ(float value, float d) { return PositionAxis(Tweens(), &GetTransform(), &Vector3::z, value, d); }

Tween Base::MoveLocal(Vector3 v, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens()
        .To([t] { return t->GetLocalPosition(); }, [t](Vector3 p) { t->SetLocalPosition(p); }, v, d)
        .SetTarget(t);
}
Tween Base::MoveLocalX(float value, float d) {
    return LocalPositionAxis(Tweens(), &GetTransform(), &Vector3::x, value, d);
}
Tween Base::MoveLocalY(float value, float d) {
    return LocalPositionAxis(Tweens(), &GetTransform(), &Vector3::y, value, d);
}
Tween Base::MoveLocalZ(float value, float d) {
    return LocalPositionAxis(Tweens(), &GetTransform(), &Vector3::z, value, d);
}

// Only x and y are used; z is dropped because an anchored position has none. It takes a Vector3 to
// match what GetAnchoredPosition returns.
Tween Base::MoveAnchored(Vector3 v, float d) {
    Platform::RectTransform* r = &Rect();
    return Tweens()
        .To([r] { return r->GetAnchoredPosition(); }, [r](Vector2 p) { r->SetAnchoredPosition(p); }, Vector2{v.x, v.y},
            d)
        .SetTarget(r);
}
Tween Base::MoveAnchoredX(float value, float d) { return AnchoredAxis(Tweens(), &Rect(), &Vector2::x, value, d); }
Tween Base::MoveAnchoredY(float value, float d) { return AnchoredAxis(Tweens(), &Rect(), &Vector2::y, value, d); }

// Animates the rotation as a quaternion, whereas the overload below animates the three Euler
// angles through ToEuler.
Tween Base::Rotate(Quaternion q, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens().To([t] { return t->GetRotation(); }, [t](Quaternion r) { t->SetRotation(r); }, q, d).SetTarget(t);
}
Tween Base::Rotate(Vector3 euler, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens()
        .ToEuler([t] { return t->GetEulerAngles(); }, [t](Vector3 e) { t->SetEulerAngles(e); }, euler, d)
        .SetTarget(t);
}
// The target is complete when this returns: the y and z angles are those of the moment of the
// call, not of the tween's start. Called at (0, 30, 0), RotateX(45, d) aims at (45, 30, 0) and
// writes all three angles as it runs, unlike the one-axis moves.
Tween Base::RotateX(float angle, float d) {
    Vector3 e = GetEulerRotation();
    e.x = angle;
    return Rotate(e, d);
}
Tween Base::RotateY(float angle, float d) {
    Vector3 e = GetEulerRotation();
    e.y = angle;
    return Rotate(e, d);
}
Tween Base::RotateZ(float angle, float d) {
    Vector3 e = GetEulerRotation();
    e.z = angle;
    return Rotate(e, d);
}

Tween Base::RotateLocal(Quaternion q, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens()
        .To([t] { return t->GetLocalRotation(); }, [t](Quaternion r) { t->SetLocalRotation(r); }, q, d)
        .SetTarget(t);
}
Tween Base::RotateLocal(Vector3 euler, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens()
        .ToEuler([t] { return t->GetLocalEulerAngles(); }, [t](Vector3 e) { t->SetLocalEulerAngles(e); }, euler, d)
        .SetTarget(t);
}
// As with RotateX, the other two local angles are fixed at the call and become part of the target.
Tween Base::RotateLocalX(float angle, float d) {
    Vector3 e = GetLocalEulerRotation();
    e.x = angle;
    return RotateLocal(e, d);
}
Tween Base::RotateLocalY(float angle, float d) {
    Vector3 e = GetLocalEulerRotation();
    e.y = angle;
    return RotateLocal(e, d);
}
Tween Base::RotateLocalZ(float angle, float d) {
    Vector3 e = GetLocalEulerRotation();
    e.z = angle;
    return RotateLocal(e, d);
}

// Writes the whole scale on each step; use the one-axis versions when two tweens should drive
// different axes at once.
Tween Base::Scale(Vector3 v, float d) {
    Platform::Transform* t = &GetTransform();
    return Tweens().To([t] { return t->GetLocalScale(); }, [t](Vector3 s) { t->SetLocalScale(s); }, v, d).SetTarget(t);
}
Tween Base::Scale(float s, float d) { return Scale(Vector3{s, s, s}, d); }
Tween Base::ScaleX(float value, float d) { return ScaleAxis(Tweens(), &GetTransform(), &Vector3::x, value, d); }
Tween Base::ScaleY(float value, float d) { return ScaleAxis(Tweens(), &GetTransform(), &Vector3::y, value, d); }
Tween Base::ScaleZ(float value, float d) { return ScaleAxis(Tweens(), &GetTransform(), &Vector3::z, value, d); }

namespace {

// Takes the graphic as an argument rather than using ColorTarget, so FadeAll can use it for the
// graphics of other objects.
Tween FadeTween(Platform::TweenEngine& engine, Platform::Graphic* g, float alpha, float d) {
    return engine
        .To([g] { return g->GetColor().a; },
            [g](float a) {
                // The colour is read again on each step and only its alpha replaced, so a change
                // of red, green or blue made meanwhile is kept.
                Platform::Color c = g->GetColor();
                c.a = a;
                g->SetColor(c);
            },
            alpha, d)
        .SetTarget(g);
}

}  // namespace

Tween Base::Fade(float alpha, float d) { return FadeTween(Tweens(), &ColorTarget(), alpha, d); }

// Animates all four channels, alpha included, so it competes with a Fade running on the same
// graphic.
Tween Base::Color(Platform::Color colour, float d) {
    Platform::Graphic* g = &ColorTarget();
    return Tweens()
        .To([g] { return g->GetColor(); }, [g](Platform::Color c) { g->SetColor(c); }, colour, d)
        .SetTarget(g);
}

void Base::FadeAll(float alpha, float d, Platform::Ease ease, Platform::TweenCallback onFinish) {
    auto fadeEach = [&](auto& graphics) {
        for (Platform::Graphic* g : graphics) {
            float target = alpha;
            // An object with a CustomFadeAll ends at its own value. In a fade to 0, a graphic
            // whose component says 0.5 stops at 0.5 while the others reach 0.
            if (auto* custom = g->GetObject().template GetComponent<CustomFadeAll>()) target = custom->fade;
            // One sequence for each graphic, so they all fade together instead of one after
            // another. They are registered here and not on the graphics' objects: disabling this
            // component stops them all, and this object's layer decides their clock.
            Sequence({FadeTween(Tweens(), g, target, d).SetEase(ease)});
        }
    };
    std::vector<Platform::Text*> texts;
    GetObject().GetComponentsInChildren(texts, false);
    fadeEach(texts);
    std::vector<Platform::Image*> images;
    GetObject().GetComponentsInChildren(images, false);
    fadeEach(images);
    // The wait is a sequence of its own, as long as the fades. Even without a callback it is made,
    // so IsAnySequenceRunning stays true for that time when there is nothing to fade.
    if (onFinish) {
        Sequence({Delay(d), OnFinish(std::move(onFinish))});
    } else {
        Sequence({Delay(d)});
    }
}

Tween Base::DoHeight(float height, float d) {
    Platform::RectTransform* r = &Rect();
    // The width is taken now and becomes part of the target. At 200 by 100, DoHeight(150, d) aims
    // at 200 by 150 and writes both sizes on each step.
    Vector2 size = r->GetSizeDelta();
    return Tweens()
        .To([r] { return r->GetSizeDelta(); }, [r](Vector2 s) { r->SetSizeDelta(s); }, Vector2{size.x, height}, d)
        .SetTarget(r);
}

Tween Base::DoWidth(float width, float d) {
    Platform::RectTransform* r = &Rect();
    // The height is likewise fixed at the call.
    Vector2 size = r->GetSizeDelta();
    return Tweens()
        .To([r] { return r->GetSizeDelta(); }, [r](Vector2 s) { r->SetSizeDelta(s); }, Vector2{width, size.y}, d)
        .SetTarget(r);
}

// Visual state.

float Base::GetFade() { return ColorTarget().GetColor().a; }
// Replaces the alpha only; the colour's other channels are written back as they were read.
void Base::SetFade(float alpha) {
    Platform::Graphic& g = ColorTarget();
    Platform::Color c = g.GetColor();
    c.a = alpha;
    g.SetColor(c);
}
Platform::Color Base::GetColor() { return ColorTarget().GetColor(); }
void Base::SetColor(Platform::Color colour) { ColorTarget().SetColor(colour); }
float Base::GetHeight() { return Rect().GetSizeDelta().y; }
float Base::GetWidth() { return Rect().GetSizeDelta().x; }
// The size is written whole, so the width is read back to keep it.
void Base::SetHeight(float height) { Rect().SetSizeDelta({Rect().GetSizeDelta().x, height}); }
void Base::SetWidth(float width) { Rect().SetSizeDelta({width, Rect().GetSizeDelta().y}); }

// Sets the alpha at once, without a tween. CustomFadeAll plays no part here: every graphic found
// gets the same value.
void Base::SetFadeAll(float alpha) {
    auto setEach = [alpha](auto& graphics) {
        for (Platform::Graphic* g : graphics) {
            Platform::Color c = g->GetColor();
            c.a = alpha;
            g->SetColor(c);
        }
    };
    std::vector<Platform::Text*> texts;
    GetObject().GetComponentsInChildren(texts, false);
    setEach(texts);
    std::vector<Platform::Image*> images;
    GetObject().GetComponentsInChildren(images, false);
    setEach(images);
}

void Base::Activate() { GetObject().SetActive(true); }
// Switching the object off brings in the disable rule, which kills the sequences registered here.
void Base::Deactivate() { GetObject().SetActive(false); }

Platform::Scene::RoutineHandle Base::DelayAction(float delay, std::function<void()> action, bool timeIndependent) {
    // Refused up front, because calling an empty function later would throw from inside the
    // scene's routine pass.
    if (!action) {
        Platform::Refuse("DelayAction on '" + GetObject().GetName() + "'",
                         "was given an empty action; nothing was scheduled.");
        return {};
    }
    // A negative delay runs the action before this returns, and the empty handle leaves nothing to
    // stop. A delay of 0 is not such a case: it waits for a later frame.
    if (delay < 0.0f) {
        action();
        return {};
    }
    Platform::Scene& scene = GetScene();
    const Platform::Time& time = scene.GetTime();
    // The current frame's time counts as already waited. With a delay of 0.05 and frames of 0.02,
    // 0.03 is left here, then 0.01 and -0.01 after the next two frames, and the action runs in the
    // third.
    float remaining = delay - (timeIndependent ? time.unscaledDeltaTime : time.deltaTime);
    // The scene runs a routine started before its routine pass in that same frame, but the
    // current frame's time is already spent above; that first call must only wait. A frame is
    // told from the next one by its count and its real clock, which the loop moves at its start.
    const long long startFrame = time.frameCount;
    const double startClock = time.unscaledTime;
    bool waitedOnce = false;
    // The counters are copied into the routine, which is mutable so that it can change them
    // between calls. The time is captured by reference, to see each frame's new values; a copy
    // would stay at the frame of the start.
    return scene.StartRoutine(*this, [=, action = std::move(action), &time]() mutable {
        if (!waitedOnce) {
            // Set on the first call whichever frame that is, since only that call can still fall
            // in the starting frame.
            waitedOnce = true;
            if (time.frameCount == startFrame && time.unscaledTime == startClock) return false;
        }
        // The test comes before the subtraction and is strict, so a remainder of exactly 0 waits
        // one frame more.
        if (remaining < 0.0f) {
            action();
            return true;
        }
        remaining -= timeIndependent ? time.unscaledDeltaTime : time.deltaTime;
        return false;
    });
}

}  // namespace Quarnix::Core
