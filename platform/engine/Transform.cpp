#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

namespace Platform {

namespace {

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

void Transform::SetLocalPosition(Vector3 p) {
    localPosition = p;
    Changed();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation = q.Normalized();
    Changed();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale = s;
    Changed();
}

Vector3 Transform::GetPosition() const {
    const Transform* parent = GetParent();
    if (!parent) return localPosition;
    return parent->TransformPoint(localPosition);
}

Quaternion Transform::GetRotation() const {
    const Transform* parent = GetParent();
    if (!parent) return localRotation;
    return (parent->GetRotation() * localRotation).Normalized();
}

Vector3 Transform::GetLossyScale() const {
    const Transform* parent = GetParent();
    if (!parent) return localScale;
    return Vector3::Scale(parent->GetLossyScale(), localScale);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return GetPosition() + GetRotation() * Vector3::Scale(GetLossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return SafeDivide(GetRotation().Inverse() * (world - GetPosition()), GetLossyScale());
}

void Transform::SetWorldPoseSilently(Vector3 p, Quaternion q) {
    const Transform* parent = GetParent();
    if (!parent) {
        localPosition = p;
        localRotation = q.Normalized();
        return;
    }
    localPosition = parent->InverseTransformPoint(p);
    localRotation = (parent->GetRotation().Inverse() * q).Normalized();
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = GetParent();
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(Quaternion q) {
    const Transform* parent = GetParent();
    localRotation = parent ? (parent->GetRotation().Inverse() * q).Normalized() : q.Normalized();
    Changed();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetWorldPoseSilently(p, q);
    Changed();
}

void Transform::SetWorldPoseFromPhysics(Vector3 p, Quaternion q) {
    SetWorldPoseSilently(p, q);
}

void Transform::Rotate(Vector3 degrees, bool local) {
    Quaternion delta = Quaternion::Euler(degrees);
    if (local) {
        SetLocalRotation(localRotation * delta);
    } else {
        SetRotation(delta * GetRotation());
    }
}

}  // namespace Platform
