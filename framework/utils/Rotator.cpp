#include "framework/utils/Rotator.h"

#include "platform/engine/Scene.h"

namespace Quarnix::Utils {

void Rotator::OnUpdate() {
    const Platform::Vector3 degrees = angularVelocity * GetScene().GetTime().deltaTime;
    // A zero turn would still count as setting the transform from code and teleport bodies below.
    if (degrees == Platform::Vector3{}) return;
    GetTransform().Rotate(degrees, isLocal);
}

}  // namespace Quarnix::Utils
