#include "platform/render/Mesh.h"

#include "platform/engine/Errors.h"

#include <algorithm>
#include <string>

namespace Platform {

namespace {

constexpr int kMaxSubMeshes = 16;

}  // namespace

Mesh::Mesh(std::string meshName) : name(std::move(meshName)) {}

void Mesh::Refuse(const std::string& what) const { Platform::Refuse("Mesh '" + name + "'", what); }

void Mesh::Changed() {
    ++version;
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    bounds = Bounds(vertices.front(), {});
    for (const Vector3& v : vertices) bounds.Encapsulate(v);
}

void Mesh::Clear() {
    vertices.clear();
    colors.clear();
    subMeshes.assign(1, {});
    blendShapes.clear();
    Changed();
}

bool Mesh::TrianglesFit(const std::vector<int>& indices, std::size_t vertexCount) const {
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertexCount) return false;
    }
    return true;
}

bool Mesh::SetVertices(std::vector<Vector3> newVertices) {
    const std::size_t n = newVertices.size();
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        if (!TrianglesFit(subMeshes[s], n)) {
            Refuse("SetVertices with " + std::to_string(n) + " vertices would leave triangles of submesh " +
                   std::to_string(s) + " pointing past the end; call Clear first.");
            return false;
        }
    }
    if (!colors.empty() && colors.size() != n) {
        Refuse("SetVertices with " + std::to_string(n) + " vertices does not match its " +
               std::to_string(colors.size()) + " colours; call Clear first.");
        return false;
    }
    for (const BlendShape& shape : blendShapes) {
        if (shape.deltas.size() != n) {
            Refuse("SetVertices with " + std::to_string(n) + " vertices does not match blend shape '" + shape.name +
                   "' (" + std::to_string(shape.deltas.size()) + " deltas); call Clear first.");
            return false;
        }
    }
    vertices = std::move(newVertices);
    Changed();
    return true;
}

bool Mesh::SetColors(std::vector<Color> newColors) {
    if (!newColors.empty() && newColors.size() != vertices.size()) {
        Refuse("SetColors got " + std::to_string(newColors.size()) + " colours for " + std::to_string(vertices.size()) +
               " vertices; give one per vertex or none.");
        return false;
    }
    colors = std::move(newColors);
    Changed();
    return true;
}

bool Mesh::SetSubMeshCount(int count) {
    if (count < 1 || count > kMaxSubMeshes) {
        Refuse("SetSubMeshCount(" + std::to_string(count) + "): the count must be 1 to " +
               std::to_string(kMaxSubMeshes) + ".");
        return false;
    }
    subMeshes.resize(static_cast<std::size_t>(count));
    Changed();
    return true;
}

bool Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= GetSubMeshCount()) {
        Refuse("SetTriangles for submesh " + std::to_string(subMesh) + ", but the mesh has " +
               std::to_string(GetSubMeshCount()) + " (SetSubMeshCount first).");
        return false;
    }
    if (indices.size() % 3 != 0) {
        Refuse("SetTriangles got " + std::to_string(indices.size()) + " indices for submesh " +
               std::to_string(subMesh) + "; a triangle list holds a multiple of 3.");
        return false;
    }
    if (!TrianglesFit(indices, vertices.size())) {
        Refuse("SetTriangles for submesh " + std::to_string(subMesh) + " uses an index outside 0 to " +
               std::to_string(static_cast<long long>(vertices.size()) - 1) + ".");
        return false;
    }
    subMeshes[static_cast<std::size_t>(subMesh)] = std::move(indices);
    Changed();
    return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<int> kNone;
    if (subMesh < 0 || subMesh >= GetSubMeshCount()) {
        Refuse("GetTriangles for submesh " + std::to_string(subMesh) + ", but the mesh has " +
               std::to_string(GetSubMeshCount()) + ".");
        return kNone;
    }
    return subMeshes[static_cast<std::size_t>(subMesh)];
}

int Mesh::GetTriangleCount() const {
    std::size_t indices = 0;
    for (const auto& list : subMeshes) indices += list.size();
    return static_cast<int>(indices / 3);
}

bool Mesh::AddBlendShape(std::string shapeName, std::vector<Vector3> deltas) {
    if (shapeName.empty()) {
        Refuse("AddBlendShape needs a name.");
        return false;
    }
    if (GetBlendShapeIndex(shapeName) >= 0) {
        Refuse("AddBlendShape: a blend shape named '" + shapeName + "' already exists.");
        return false;
    }
    if (deltas.size() != vertices.size()) {
        Refuse("AddBlendShape '" + shapeName + "' got " + std::to_string(deltas.size()) + " deltas for " +
               std::to_string(vertices.size()) + " vertices.");
        return false;
    }
    blendShapes.push_back({std::move(shapeName), std::move(deltas)});
    Changed();
    return true;
}

bool Mesh::AddBlendShapeToTarget(std::string shapeName, const std::vector<Vector3>& target) {
    if (target.size() != vertices.size()) {
        Refuse("AddBlendShapeToTarget '" + shapeName + "' got " + std::to_string(target.size()) +
               " target positions for " + std::to_string(vertices.size()) + " vertices.");
        return false;
    }
    std::vector<Vector3> deltas(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) deltas[i] = target[i] - vertices[i];
    return AddBlendShape(std::move(shapeName), std::move(deltas));
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (std::size_t i = 0; i < blendShapes.size(); ++i) {
        if (blendShapes[i].name == shapeName) return static_cast<int>(i);
    }
    return -1;
}

const Mesh::BlendShape& Mesh::GetBlendShape(int index) const {
    if (index < 0 || index >= GetBlendShapeCount()) {
        Abort("mesh '" + name + "' has " + std::to_string(GetBlendShapeCount()) + " blend shapes; index " +
              std::to_string(index) + " does not exist.");
    }
    return blendShapes[static_cast<std::size_t>(index)];
}

void Mesh::ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vector3>& out) const {
    out.assign(vertices.begin(), vertices.end());
    const std::size_t shapes = std::min(weights.size(), blendShapes.size());
    for (std::size_t s = 0; s < shapes; ++s) {
        const float k = weights[s] / 100.0f;
        if (k == 0.0f) continue;
        const std::vector<Vector3>& deltas = blendShapes[s].deltas;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += deltas[i] * k;
    }
}

}  // namespace Platform
