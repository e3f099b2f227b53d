/*
 * Deforms the shared mesh by this renderer's blend shape weights and caches the resulting vertices
 * and their box. Changing a weight or the mesh only marks the cache stale; the vertex, bounds and
 * bake calls go through Refresh, which recomputes when the dirty flag, the mesh pointer or the
 * mesh version demands it. The cache is mutable, so even const calls may write to the object.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <cmath>
#include <string>
#include <utility>

namespace Platform {

SkinnedMeshRenderer::SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : Renderer(std::move(mesh), std::move(material)) {
    // The base constructor stores the mesh without calling MeshChanged, so the weights are sized
    // here.
    SyncWeights();
}

void SkinnedMeshRenderer::MeshChanged() {
    SyncWeights();
    dirty = true;
}

void SkinnedMeshRenderer::SyncWeights() const {
    const std::size_t count = GetMesh() ? static_cast<std::size_t>(GetMesh()->GetBlendShapeCount()) : 0;
    // Weights are kept by index when the count changes: {50, 20} becomes {50, 20, 0} for a mesh
    // with three shapes and {50} for one. Without a mesh the list is empty.
    if (weights.size() != count) weights.resize(count, 0.0f);
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // The shared mesh may have gained or lost shapes since the last call, so the range check needs
    // a fresh count.
    SyncWeights();
    if (index < 0 || static_cast<std::size_t>(index) >= weights.size()) {
        Refuse("SkinnedMeshRenderer on '" + GetObject().GetName() + "'", "blend shape " + std::to_string(index) +
                                                                             " does not exist; the mesh has " +
                                                                             std::to_string(weights.size()) + ".");
        return;
    }
    if (!std::isfinite(weight)) {
        Refuse("SkinnedMeshRenderer on '" + GetObject().GetName() + "'",
               "blend shape " + std::to_string(index) + " weight must be a finite number.");
        return;
    }
    float& w = weights[static_cast<std::size_t>(index)];
    // Writing the same weight again keeps the cache valid and costs no recomputation.
    if (w != weight) {
        w = weight;
        dirty = true;
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    SyncWeights();
    if (index < 0 || static_cast<std::size_t>(index) >= weights.size()) {
        Refuse("SkinnedMeshRenderer on '" + GetObject().GetName() + "'", "blend shape " + std::to_string(index) +
                                                                             " does not exist; the mesh has " +
                                                                             std::to_string(weights.size()) + ".");
        return 0.0f;
    }
    return weights[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::Refresh() const {
    const Mesh* mesh = GetMesh().get();
    if (!mesh) {
        deformed.clear();
        deformedBounds = {};
        // Forgetting the mesh makes the next one assigned fail the key test below, forcing a
        // recomputation.
        deformedMesh = nullptr;
        return;
    }
    // The mesh is shared and may be edited after it was assigned, so its version is part of the key.
    if (!dirty && deformedMesh == mesh && deformedVersion == mesh->GetVersion()) return;
    // An edited mesh can reach this point with a different shape count, so the weights are matched
    // to it before they are applied.
    SyncWeights();
    mesh->ApplyBlendShapes(weights, deformed);
    if (deformed.empty()) {
        deformedBounds = {};
    } else {
        // Starts from the first vertex because a default box could pull in the origin: vertices at
        // x = 5 and x = 7 must give 5 to 7, not 0 to 7.
        deformedBounds = Bounds(deformed.front(), {});
        for (const Vector3& v : deformed) deformedBounds.Encapsulate(v);
    }
    deformedMesh = mesh;
    deformedVersion = mesh->GetVersion();
    dirty = false;
}

// The reference points at the cache itself, so its contents change with the next recomputation;
// BakeVertices gives a copy that stays.
const std::vector<Vector3>& SkinnedMeshRenderer::GetLocalVertices() const {
    Refresh();
    return deformed;
}

Bounds SkinnedMeshRenderer::GetLocalBounds() const {
    Refresh();
    return deformedBounds;
}

void SkinnedMeshRenderer::BakeVertices(std::vector<Vector3>& out) const {
    Refresh();
    out.assign(deformed.begin(), deformed.end());
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    // Cleared before the mesh check, so a refused bake leaves `out` empty. `out` must not be the
    // mesh this renderer draws, which would be emptied before it is read.
    out.Clear();
    const Mesh* mesh = GetMesh().get();
    if (!mesh) {
        Refuse("SkinnedMeshRenderer on '" + GetObject().GetName() + "'", "BakeMesh without a mesh.");
        return;
    }
    Refresh();
    out.SetName(mesh->GetName() + " (Baked)");
    out.SetVertices(deformed);
    out.SetColors(mesh->GetColors());
    // The submeshes are laid out first so that each triangle list below has its place, keeping the
    // source's numbering and so its match with material slots.
    out.SetSubMeshCount(mesh->GetSubMeshCount());
    for (int s = 0; s < mesh->GetSubMeshCount(); ++s) out.SetTriangles(mesh->GetTriangles(s), s);
}

}  // namespace Platform
