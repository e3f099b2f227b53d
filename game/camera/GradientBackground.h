#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/ObjectLifetime.h"

#include <vector>

namespace Platform {
class Camera;
}

namespace Velomire {

/// Keeps the sky backdrop, a flat 1 × 1 quad drawn with the gradient material, exactly filling
/// the main camera's view at half its far clipping distance, every frame, so it stays right while
/// the field of view is tweened. It hangs below the camera; build it as a child of the camera's
/// object, so that attaching it when it is created moves nothing while the scene is switched on.
/// When the camera's object is destroyed and another main camera exists, the backdrop moves under
/// that one in its next per-frame hook; if that hook comes before the end of the frame in which
/// the old camera goes, the backdrop escapes it, otherwise it goes down with its parent.
class GradientBackground : public Platform::Component {
public:
    /// Distance of the backdrop as a share of the camera's far clipping distance.
    static constexpr float DistanceFactor = 0.5f;

    /// The camera followed; nullptr while the scene has no main camera.
    Platform::Camera* GetCamera() const { return _camera; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    /// Takes the scene's main camera, skipping any whose object is being destroyed, and moves this
    /// object under it, keeping its local placement.
    void SetupCamera();

    Platform::Camera* _camera = nullptr;
    Platform::ObjectLifetime::Handle cameraObject;
    /// Working list for the camera search.
    std::vector<Platform::Camera*> cameras;
};

}  // namespace Velomire
