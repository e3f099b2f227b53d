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

void Transform::GetWorld(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    const Transform* parent = GetParent();
    if (!parent) {
        position = localPosition;
        rotation = localRotation;
        scale = localScale;
        return;
    }
    Vector3 parentPosition;
    Quaternion parentRotation;
    Vector3 parentScale;
    parent->GetWorld(parentPosition, parentRotation, parentScale);
    position = parentPosition + parentRotation * Vector3::Scale(parentScale, localPosition);
    rotation = (parentRotation * localRotation).Normalized();
    scale = Vector3::Scale(parentScale, localScale);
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
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    GetWorld(position, rotation, scale);
    return position + rotation * Vector3::Scale(scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    GetWorld(position, rotation, scale);
    return SafeDivide(rotation.Inverse() * (world - position), scale);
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
