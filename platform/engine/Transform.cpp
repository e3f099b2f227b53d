#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

#include <bit>
#include <cstdint>

namespace Platform {

namespace {

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameBits(Vector3 a, Vector3 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

bool SameBits(Quaternion a, Quaternion b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

Vector3 SafeDivide(Vector3 a, Vector3 b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f};
}

}  // namespace

Transform::Transform(SceneObject& o) : owner(o) {}

Transform* Transform::GetParent() const {
    SceneObject* p = owner.GetParent();
    return p ? &p->GetTransform() : nullptr;
}

void Transform::Changed() { owner.NotifyTransformSetByCode(); }

// Writing the value already held keeps the world pose and its stamp: the seat and the frame set
// theirs every step whether or not they moved, and the animator skips limbs whose chain kept its
// stamp.
void Transform::PlaceLocally(Vector3 p) {
    if (SameBits(p, localPosition)) return;
    localPosition = p;
    Invalidate();
}

void Transform::TurnLocally(Quaternion unit) {
    if (SameBits(unit, localRotation)) return;
    localRotation = unit;
    Invalidate();
}

void Transform::ScaleLocally(Vector3 s) {
    if (SameBits(s, localScale)) return;
    localScale = s;
    Invalidate();
}

void Transform::Invalidate() {
    // Nothing below an invalid pose is valid, so the walk stops there.
    if (!worldValid) return;
    worldValid = false;
    const auto& children = owner.GetChildren();
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->GetTransform().Invalidate();
}

std::uint64_t Transform::GetWorldStamp() const {
    World();
    return worldStamp;
}

const Transform::WorldPose& Transform::World() const {
    if (worldValid) return world;
    const Transform* parent = GetParent();
    if (parent) {
        const WorldPose& up = parent->World();
        world.position = up.position + up.rotation * Vector3::Scale(up.scale, localPosition);
        world.rotation = (up.rotation * localRotation).Normalized();
        world.scale = Vector3::Scale(up.scale, localScale);
    } else {
        world = {localPosition, localRotation, localScale};
    }
    ++worldStamp;
    // The scene builds a template's copy switched off and then hangs it on its parent without a
    // word to the transforms; poses worked out before that must not be kept.
    worldValid = owner.IsActiveInHierarchy();
    return world;
}

void Transform::SetLocalPosition(Vector3 p) {
    PlaceLocally(p);
    Changed();
}

void Transform::SetLocalRotation(Quaternion q) {
    TurnLocally(q.Normalized());
    Changed();
}

void Transform::SetLocalScale(Vector3 s) {
    ScaleLocally(s);
    Changed();
}

Vector3 Transform::GetPosition() const { return World().position; }

void Transform::GetWorld(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    const WorldPose& w = World();
    position = w.position;
    rotation = w.rotation;
    scale = w.scale;
}

Quaternion Transform::GetRotation() const { return World().rotation; }

Vector3 Transform::GetLossyScale() const { return World().scale; }

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldPose& w = World();
    return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    const WorldPose& w = World();
    return SafeDivide(w.rotation.Inverse() * (point - w.position), w.scale);
}

void Transform::SetWorldPoseSilently(Vector3 p, Quaternion q) {
    const Transform* parent = GetParent();
    if (!parent) {
        PlaceLocally(p);
        TurnLocally(q.Normalized());
        return;
    }
    PlaceLocally(parent->InverseTransformPoint(p));
    TurnLocally((parent->GetRotation().Inverse() * q).Normalized());
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = GetParent();
    PlaceLocally(parent ? parent->InverseTransformPoint(p) : p);
    Changed();
}

void Transform::SetRotation(Quaternion q) {
    const Transform* parent = GetParent();
    TurnLocally(parent ? (parent->GetRotation().Inverse() * q).Normalized() : q.Normalized());
    Changed();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetWorldPoseSilently(p, q);
    Changed();
}

void Transform::SetWorldPoseFromPhysics(Vector3 p, Quaternion q) { SetWorldPoseSilently(p, q); }

void Transform::Rotate(Vector3 degrees, bool local) {
    // Spinners turn by the same angles frame after frame; the sines are worked out once.
    if (!turnKnown || !SameBits(degrees, turnDegrees)) {
        turn = Quaternion::Euler(degrees);
        turnDegrees = degrees;
        turnKnown = true;
    }
    const Quaternion delta = turn;
    if (local) {
        SetLocalRotation(localRotation * delta);
    } else {
        SetRotation(delta * GetRotation());
    }
}

}  // namespace Platform
