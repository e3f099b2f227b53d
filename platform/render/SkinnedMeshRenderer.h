#pragma once

#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace Platform {

/// Draws a mesh deformed by its blend shapes: the wheel and the frame, which morph with the wheel
/// scale. Each vertex is drawn at base + Σ weight / 100 × delta, weights unclamped (200 doubles a
/// shape, negative values push the other way). The deformed vertices are computed when asked for
/// after a change, into storage kept between frames.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    /// Weight of blend shape `index` (0 to the mesh's count − 1): 0 none, 100 full, any finite value.
    /// A bad index or a non-finite weight is refused with an error line.
    void SetBlendShapeWeight(int index, float weight);
    /// The weight of blend shape `index`; 0 (with an error line) for an index the mesh lacks.
    float GetBlendShapeWeight(int index) const;
    /// Writes the deformed mesh into `out`: vertices, colours and triangles, without blend shapes.
    void BakeMesh(Mesh& out) const;
    /// Writes only the deformed vertex positions, reusing `out`'s storage.
    void BakeVertices(std::vector<Vector3>& out) const;

    /// The deformed vertices, object space.
    const std::vector<Vector3>& GetLocalVertices() const override;
    /// Box around the deformed vertices, object space.
    Bounds GetLocalBounds() const override;

protected:
    void MeshChanged() override;

private:
    /// Keeps one weight per blend shape of the current mesh, whatever was changed since.
    void SyncWeights() const;
    void Refresh() const;

    mutable std::vector<float> weights;
    mutable std::vector<Vector3> deformed;
    mutable Bounds deformedBounds;
    mutable std::uint64_t deformedVersion = 0;
    mutable const Mesh* deformedMesh = nullptr;
    mutable bool dirty = true;
};

}  // namespace Platform
