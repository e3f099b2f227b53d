#pragma once

#include "platform/render/Renderer.h"

namespace Platform {

/// Draws a mesh as it is: road blocks, tiles, coins, the sky quad.
class MeshRenderer : public Renderer {
public:
    using Renderer::Renderer;

    /// The mesh's own vertices (empty without a mesh).
    const std::vector<Vector3>& GetLocalVertices() const override;
    /// The mesh's own bounds (a zero box without a mesh).
    Bounds GetLocalBounds() const override;
};

}  // namespace Platform
