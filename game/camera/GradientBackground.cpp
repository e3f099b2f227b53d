/*
 * Keeps its object just large enough to fill the camera's view at a fixed share of the far
 * clipping distance. SetupCamera hangs it under the first usable camera, so OnUpdate can set
 * position and scale in that camera's space, following changes of field of view and aspect every
 * frame.
 */
#include "game/camera/GradientBackground.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace Velomire {

namespace {

bool IsGoingAway(const Platform::SceneObject& object) {
    for (const Platform::SceneObject* o = &object; o; o = o->GetParent()) {
        if (o->IsDestroyed()) return true;
    }
    return false;
}

}  // namespace

void GradientBackground::OnCreate() { SetupCamera(); }

void GradientBackground::SetupCamera() {
    _camera = nullptr;
    cameraObject = {};
    cameras.clear();
    GetScene().FindComponents<Platform::Camera>(cameras);
    for (Platform::Camera* camera : cameras) {
        if (!camera->IsActiveAndEnabled() || IsGoingAway(camera->GetObject())) continue;
        _camera = camera;
        cameraObject = Platform::ObjectLifetime::Watch(camera->GetObject());
        GetObject().SetParent(&camera->GetObject(), false);
        return;
    }
}

void GradientBackground::OnUpdate() {
    // The watch is consulted before the raw pointer is used, so a camera whose object is gone is
    // dropped and another one is sought.
    if (!_camera || !cameraObject.Get()) SetupCamera();
    if (!_camera) return;

    const float d = _camera->GetFarClipPlane() * DistanceFactor;
    // Height of the view at distance d. With far 400, d is 200, so a 60 degree view gives h of
    // about 231, and an aspect of 2 gives w of about 462.
    const float h = 2.0f * d * std::tan(_camera->GetFieldOfView() * 0.5f * Platform::Mathf::Deg2Rad);
    const float w = h * _camera->GetAspect();
    GetTransform().SetLocalScale({w, h, 1.0f});
    GetTransform().SetLocalPosition({0.0f, 0.0f, d});
}

}  // namespace Velomire
