#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

#include <span>

namespace Platform {

/// A component that bends how the renderer on its own object is drawn: the world builder hands it
/// that renderer's vertices in world space, after the object's transform, every frame the renderer
/// is drawn. Only the picture changes; colliders and bounds keep the undeformed shape, so a deformer
/// should only pull vertices inwards (the culling box stays a true bound).
class MeshDeformer : public Component {
public:
    /// Moves the drawn world-space `vertices` of this object's renderer in place; allocates nothing.
    virtual void DeformWorldVertices(std::span<Vector3> vertices) const = 0;
};

}  // namespace Platform
