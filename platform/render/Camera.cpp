#include "platform/render/Camera.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"

#include <cmath>
#include <string>
#include <vector>

namespace Platform {

namespace {

// Keeps points in the camera's own plane finite; they are behind the near plane anyway.
constexpr float kMinDepth = 1e-6f;

float SafeDepth(float z) { return std::fabs(z) < kMinDepth ? std::copysign(kMinDepth, z) : z; }

}  // namespace

void Camera::Refuse(const char* what, float value) const {
    Platform::Refuse("Camera on '" + GetObject().GetName() + "'",
                     std::string(what) + ", got " + std::to_string(value) + ".");
}

void Camera::SetFieldOfView(float degrees) {
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        Refuse("the field of view must be more than 0 and less than 180 degrees", degrees);
        return;
    }
    fieldOfView = degrees;
}

void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    if (!(nearDistance > 0.0f) || !std::isfinite(nearDistance)) {
        Refuse("the near clipping distance must be a positive number of metres", nearDistance);
        return;
    }
    if (!(farDistance > nearDistance) || !std::isfinite(farDistance)) {
        Refuse("the far clipping distance must lie beyond the near one", farDistance);
        return;
    }
    nearClipPlane = nearDistance;
    farClipPlane = farDistance;
}

void Camera::SetAspect(float widthOverHeight) {
    if (!(widthOverHeight > 0.0f) || !std::isfinite(widthOverHeight)) {
        Refuse("the aspect (width / height) must be a positive number", widthOverHeight);
        return;
    }
    aspect = widthOverHeight;
}

Vector3 Camera::GetForward() const { return GetTransform().GetRotation() * Vector3{0.0f, 0.0f, 1.0f}; }

Matrix4x4 Camera::GetViewMatrix() const {
    const Quaternion inverse = GetTransform().GetRotation().Inverse();
    const Vector3 position = GetTransform().GetPosition();
    Matrix4x4 view = Matrix4x4::TRS({}, inverse, Vector3::One());
    const Vector3 t = inverse * -position;
    view.Set(0, 3, t.x);
    view.Set(1, 3, t.y);
    view.Set(2, 3, t.z);
    return view;
}

Matrix4x4 Camera::GetProjectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::GetWorldToClipMatrix() const { return GetProjectionMatrix() * GetViewMatrix(); }

float Camera::GetViewDepth(Vector3 world) const {
    return Vector3::Dot(world - GetTransform().GetPosition(), GetForward());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = GetTransform().GetRotation().Inverse() * (world - GetTransform().GetPosition());
    const float halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float z = SafeDepth(v.z);
    return {0.5f + 0.5f * v.x / (z * halfHeight * aspect), 0.5f + 0.5f * v.y / (z * halfHeight), v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const float halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * halfHeight * aspect * viewport.z,
                        (viewport.y * 2.0f - 1.0f) * halfHeight * viewport.z, viewport.z};
    return GetTransform().GetPosition() + GetTransform().GetRotation() * local;
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    const Vector3 origin = GetTransform().GetPosition();
    return {origin, (ViewportToWorldPoint({viewport.x, viewport.y, 1.0f}) - origin).Normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * screenSize.x, v.y * screenSize.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        Log::Error("Camera on '" + GetObject().GetName() +
                   "': ScreenToWorldPoint needs a screen of positive size, got " + std::to_string(screenSize.x) +
                   " x " + std::to_string(screenSize.y) + ".");
        return GetTransform().GetPosition();
    }
    return ViewportToWorldPoint({screen.x / screenSize.x, screen.y / screenSize.y, screen.z});
}

Camera* Camera::FindMain(const Scene& scene) {
    std::vector<Camera*> cameras;
    scene.FindComponents<Camera>(cameras);
    for (Camera* c : cameras) {
        if (c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

}  // namespace Platform
