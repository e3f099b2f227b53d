#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Ray.h"

#include <vector>

namespace Platform {

class Scene;

/// A perspective camera, pure math: it looks along its transform's forward (local +z), with local +x
/// to the right of the view and local +y up. A side view puts it at negative z looking towards +z.
/// View space is that local frame without scale; the viewport runs 0..1 from the bottom-left
/// corner; screen points are pixels from the bottom-left corner of a screen of the size given.
/// Points at depth 0 or behind (z ≤ 0) project mirrored and meaningless: clip at the near plane first.
class Camera : public Component {
public:
    /// Vertical field of view, degrees, more than 0 and less than 180. Usually 60.
    float GetFieldOfView() const { return fieldOfView; }
    void SetFieldOfView(float degrees);
    /// Near clipping distance, metres, more than 0. Usually 0.3.
    float GetNearClipPlane() const { return nearClipPlane; }
    /// Far clipping distance, metres, beyond the near one. Usually 1000.
    float GetFarClipPlane() const { return farClipPlane; }
    /// Sets both clipping distances at once, so they are checked together.
    void SetClipPlanes(float nearDistance, float farDistance);
    /// Width / height of the view. The portrait window is 9/16 = 0.5625.
    float GetAspect() const { return aspect; }
    void SetAspect(float widthOverHeight);

    /// World-space unit direction the camera looks in.
    Vector3 GetForward() const;
    /// World space to view space (x right, y up, z forward), the camera's scale ignored.
    Matrix4x4 GetViewMatrix() const;
    /// View space to clip space; see Matrix4x4::Perspective.
    Matrix4x4 GetProjectionMatrix() const;
    /// Projection × view: a world point straight to clip space.
    Matrix4x4 GetWorldToClipMatrix() const;

    /// Distance of a world point along the view direction, metres (negative behind the camera).
    float GetViewDepth(Vector3 world) const;
    /// (x, y in 0..1 across the view from the bottom-left, z = depth along the view direction).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The world point at viewport (x, y) and depth z metres along the view direction.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// The ray from the camera's position through viewport point (x, y).
    Ray ViewportPointToRay(Vector2 viewport) const;
    /// Pixels from the bottom-left of a `screenSize` screen (width, height), z = depth in metres.
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    /// Inverse of WorldToScreenPoint: screen (x, y) pixels and depth z metres to a world point.
    Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;

    /// The scene's main camera: the first active and enabled camera, depth-first from the roots;
    /// nullptr when there is none.
    static Camera* FindMain(const Scene& scene);
    /// The first active and enabled camera of `cameras` (a ComponentQuery's list, for one), or nullptr.
    static Camera* FirstActive(const std::vector<Camera*>& cameras);

private:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float aspect = 9.0f / 16.0f;
};

}  // namespace Platform
