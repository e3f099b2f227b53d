#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace Platform {
class SkinnedMeshRenderer;
}

namespace Velomire {

class CharacterWheelScaler;

/// The rider's frame: follows the wheel's position (never its spin) and morphs its mesh with the
/// wheel scale, every physics step and again after every frame's updates.
class Frame : public Platform::Component {
public:
    /// The wheel whose scale and position the frame follows.
    CharacterWheelScaler* scaler = nullptr;
    /// The frame's mesh; blend shape 0 weighs wheel scale × 100, within the mesh's 0 to 100.
    Platform::SkinnedMeshRenderer* skinnedMeshRenderer = nullptr;
    /// World-space offset of the frame from the wheel's position, world units.
    Platform::Vector3 offset;

protected:
    void OnCreate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;

private:
    void Follow();
};

}  // namespace Velomire
