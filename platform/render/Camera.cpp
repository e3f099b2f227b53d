/*
 * Converts points between world, view, viewport and screen space from the transform's position and
 * rotation and the lens values held here. The setters refuse bad input and keep the old values, so
 * the projection maths can divide by them unchecked. Screen conversions go through the viewport
 * ones, which work from the transform and field of view rather than the matrices. Nothing is
 * cached, so each call sees the present pose.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"

#include <cmath>
#include <vector>

namespace Platform {

namespace {

// Keeps points in the camera's own plane finite; they are behind the near plane anyway.
constexpr float kMinDepth = 1e-6f;

// Copysign keeps the point on its own side: 0 becomes 1e-6 and -1e-9 becomes -1e-6, so
// WorldToViewportPoint never divides by a zero depth.
float SafeDepth(float z) { return std::fabs(z) < kMinDepth ? std::copysign(kMinDepth, z) : z; }

}  // namespace

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(degrees > 0.0f && degrees < 180.0f)) {
        RefuseFormat(
            "Camera on '%s': the field of view must be more than 0 and less than 180 degrees, got %g; "
            "it stays %g.",
            GetObject().GetName().c_str(), degrees, fieldOfView);
        return;
    }
    fieldOfView = degrees;
}

void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    if (!(nearDistance > 0.0f) || !std::isfinite(nearDistance)) {
        RefuseFormat(
            "Camera on '%s': the near clipping distance must be a positive number of metres, got %g; "
            "the clip planes stay %g to %g.",
            GetObject().GetName().c_str(), nearDistance, nearClipPlane, farClipPlane);
        return;
    }
    // Compared with the new near distance, not the stored one, and before either is stored, so a
    // refused pair changes neither plane.
    if (!(farDistance > nearDistance) || !std::isfinite(farDistance)) {
        RefuseFormat(
            "Camera on '%s': the far clipping distance must lie beyond the near one (%g), got %g; "
            "the clip planes stay %g to %g.",
            GetObject().GetName().c_str(), nearDistance, farDistance, nearClipPlane, farClipPlane);
        return;
    }
    nearClipPlane = nearDistance;
    farClipPlane = farDistance;
}

void Camera::SetAspect(float widthOverHeight) {
    if (!(widthOverHeight > 0.0f) || !std::isfinite(widthOverHeight)) {
        RefuseFormat("Camera on '%s': the aspect (width / height) must be a positive number, got %g; it stays %g.",
                     GetObject().GetName().c_str(), widthOverHeight, aspect);
        return;
    }
    aspect = widthOverHeight;
}

Vector3 Camera::GetForward() const { return GetTransform().GetRotation() * Vector3{0.0f, 0.0f, 1.0f}; }

Matrix4x4 Camera::GetViewMatrix() const {
    const Quaternion inverse = GetTransform().GetRotation().Inverse();
    const Vector3 position = GetTransform().GetPosition();
    Matrix4x4 view = Matrix4x4::TRS({}, inverse, Vector3::One());
    // The view of p is R⁻¹p − R⁻¹c, so the camera position c is rotated before it becomes the
    // translation column. Unrotated at z = -10 this gives t.z = 10: the world origin lies 10 m
    // ahead.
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

// Measures along forward alone: a point 10 m ahead and 5 m aside has depth 10, not its distance of
// about 11.2.
float Camera::GetViewDepth(Vector3 world) const {
    return Vector3::Dot(world - GetTransform().GetPosition(), GetForward());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 v = GetTransform().GetRotation().Inverse() * (world - GetTransform().GetPosition());
    const float halfHeight = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float z = SafeDepth(v.z);
    // At 60 degrees halfHeight is about 0.577, so a point 10 m deep and 5.77 m up lands at y = 1,
    // the top edge. The returned depth is the raw one, so its sign still tells points behind the
    // camera.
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
    // Any positive depth would give the same direction once normalized; depth 0 would collapse
    // onto the origin.
    return {origin, (ViewportToWorldPoint({viewport.x, viewport.y, 1.0f}) - origin).Normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * screenSize.x, v.y * screenSize.y, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f)) {
        RefuseFormat(
            "Camera on '%s': ScreenToWorldPoint needs a screen of positive size, got %g x %g; answered "
            "with the camera's own position.",
            GetObject().GetName().c_str(), screenSize.x, screenSize.y);
        return GetTransform().GetPosition();
    }
    return ViewportToWorldPoint({screen.x / screenSize.x, screen.y / screenSize.y, screen.z});
}

Camera* Camera::FindMain(const Scene& scene) {
    std::vector<Camera*> cameras;
    scene.FindComponents<Camera>(cameras);
    return FirstActive(cameras);
}

Camera* Camera::FirstActive(const std::vector<Camera*>& cameras) {
    // List order decides between several active cameras.
    for (Camera* c : cameras) {
        if (c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

}  // namespace Platform
