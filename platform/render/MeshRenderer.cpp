/*
 * Answers geometry queries straight from the current mesh, falling back to a shared empty list or
 * a zero box.
 */
#include "platform/render/MeshRenderer.h"

namespace Platform {

const std::vector<Vector3>& MeshRenderer::GetLocalVertices() const {
    static const std::vector<Vector3> kNone;
    return GetMesh() ? GetMesh()->GetVertices() : kNone;
}

Bounds MeshRenderer::GetLocalBounds() const { return GetMesh() ? GetMesh()->GetBounds() : Bounds{}; }

}  // namespace Platform
