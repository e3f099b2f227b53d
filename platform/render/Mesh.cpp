/*
 * Stores mesh data and keeps its parts consistent: each setter checks new input against what is
 * already there and changes nothing unless every check passes. Triangle indices must stay below
 * the vertex count, while blend shape deltas, and colours when present, must match it. Each
 * geometry edit that succeeds ends in Changed, which raises the version and recomputes the bounds.
 * Blend shapes are kept as deltas and added to the base positions on request, without altering the
 * mesh.
 */
#include "platform/render/Mesh.h"

#include "platform/engine/Errors.h"

#include <algorithm>
#include <string>

namespace Platform {

namespace {

constexpr int kMaxSubMeshes = 16;

}  // namespace

Mesh::Mesh(std::string meshName) : name(std::move(meshName)) {}

// Walks all vertices on each call, even when only colours or triangles changed, so the cost of
// every edit grows with the vertex count.
void Mesh::Changed() {
    ++version;
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting at a vertex instead of the origin keeps the box tight for a mesh that lies far from
    // the origin.
    bounds = Bounds(vertices.front(), {});
    for (const Vector3& v : vertices) bounds.Encapsulate(v);
}

void Mesh::Clear() {
    vertices.clear();
    colors.clear();
    // One empty list stays, because the submesh count must not drop below 1.
    subMeshes.assign(1, {});
    blendShapes.clear();
    Changed();
}

// An empty index list fits any vertex count, even 0, so SetVertices accepts any count after Clear.
bool Mesh::TrianglesFit(const std::vector<int>& indices, std::size_t vertexCount) const {
    for (int i : indices) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertexCount) return false;
    }
    return true;
}

// The new positions move in only after the last check. A call with the same count passes and keeps
// triangles, colours and deltas, so existing blend shapes then act on the new positions. A larger
// count passes too, as long as there are no colours or blend shapes.
bool Mesh::SetVertices(std::vector<Vector3> newVertices) {
    const std::size_t n = newVertices.size();
    for (std::size_t s = 0; s < subMeshes.size(); ++s) {
        if (!TrianglesFit(subMeshes[s], n)) {
            RefuseFormat(
                "Mesh '%s': SetVertices with %zu vertices would leave triangles of submesh %zu pointing "
                "past the end; nothing changed (call Clear first).",
                name.c_str(), n, s);
            return false;
        }
    }
    if (!colors.empty() && colors.size() != n) {
        RefuseFormat(
            "Mesh '%s': SetVertices with %zu vertices does not match its %zu colours; nothing changed "
            "(call Clear first).",
            name.c_str(), n, colors.size());
        return false;
    }
    for (const BlendShape& shape : blendShapes) {
        if (shape.deltas.size() != n) {
            RefuseFormat(
                "Mesh '%s': SetVertices with %zu vertices does not match blend shape '%s' (%zu deltas); "
                "nothing changed (call Clear first).",
                name.c_str(), n, shape.name.c_str(), shape.deltas.size());
            return false;
        }
    }
    vertices = std::move(newVertices);
    Changed();
    return true;
}

bool Mesh::SetColors(std::vector<Color> newColors) {
    if (!newColors.empty() && newColors.size() != vertices.size()) {
        RefuseFormat(
            "Mesh '%s': SetColors got %zu colours for %zu vertices; give one per vertex or none. The "
            "colours were not changed.",
            name.c_str(), newColors.size(), vertices.size());
        return false;
    }
    colors = std::move(newColors);
    Changed();
    return true;
}

bool Mesh::SetSubMeshCount(int count) {
    if (count < 1 || count > kMaxSubMeshes) {
        RefuseFormat("Mesh '%s': SetSubMeshCount needs a count of 1 to %d, got %d; it stays %d.", name.c_str(),
                     kMaxSubMeshes, count, GetSubMeshCount());
        return false;
    }
    // Shrinking discards the triangles of the submeshes cut off the end; the others keep theirs.
    subMeshes.resize(static_cast<std::size_t>(count));
    Changed();
    return true;
}

bool Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= GetSubMeshCount()) {
        RefuseFormat(
            "Mesh '%s': SetTriangles for submesh %d, but the mesh has %d (SetSubMeshCount first); nothing "
            "changed.",
            name.c_str(), subMesh, GetSubMeshCount());
        return false;
    }
    // An empty list passes this check and the range check below, so it can be used to empty one
    // submesh.
    if (indices.size() % 3 != 0) {
        RefuseFormat(
            "Mesh '%s': SetTriangles got %zu indices for submesh %d; a triangle list holds a multiple of "
            "3. Nothing changed.",
            name.c_str(), indices.size(), subMesh);
        return false;
    }
    if (!TrianglesFit(indices, vertices.size())) {
        // The size is made signed before 1 is taken off, so a mesh without vertices reports an
        // upper limit of -1 and not a huge unsigned number.
        RefuseFormat("Mesh '%s': SetTriangles for submesh %d uses an index outside 0 to %lld; nothing changed.",
                     name.c_str(), subMesh, static_cast<long long>(vertices.size()) - 1);
        return false;
    }
    subMeshes[static_cast<std::size_t>(subMesh)] = std::move(indices);
    Changed();
    return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // The result is a reference, so the refused case needs a list that outlives the call. A
    // reference to a real submesh shows later SetTriangles calls and can dangle once
    // SetSubMeshCount resizes the list.
    static const std::vector<int> kNone;
    if (subMesh < 0 || subMesh >= GetSubMeshCount()) {
        RefuseFormat("Mesh '%s': GetTriangles for submesh %d, but the mesh has %d; answered with no triangles.",
                     name.c_str(), subMesh, GetSubMeshCount());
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
        RefuseFormat("Mesh '%s': AddBlendShape needs a name; no shape was added.", name.c_str());
        return false;
    }
    // GetBlendShapeIndex returns the first match, so a second shape with the same name could not
    // be found by name.
    if (GetBlendShapeIndex(shapeName) >= 0) {
        RefuseFormat("Mesh '%s': AddBlendShape: a blend shape named '%s' already exists; no shape was added.",
                     name.c_str(), shapeName.c_str());
        return false;
    }
    if (deltas.size() != vertices.size()) {
        RefuseFormat("Mesh '%s': AddBlendShape '%s' got %zu deltas for %zu vertices; no shape was added.", name.c_str(),
                     shapeName.c_str(), deltas.size(), vertices.size());
        return false;
    }
    blendShapes.push_back({std::move(shapeName), std::move(deltas)});
    Changed();
    return true;
}

// The size check must come before the loop, which reads one vertex per target position; the name
// checks are left to AddBlendShape. Deltas are taken from the current vertices, so moving the
// vertices later also moves the place reached at weight 100.
bool Mesh::AddBlendShapeToTarget(std::string shapeName, const std::vector<Vector3>& target) {
    if (target.size() != vertices.size()) {
        RefuseFormat(
            "Mesh '%s': AddBlendShapeToTarget '%s' got %zu target positions for %zu vertices; no shape was "
            "added.",
            name.c_str(), shapeName.c_str(), target.size(), vertices.size());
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
    // The reference points into the shape list, so a later AddBlendShape or Clear can leave it
    // dangling.
    return blendShapes[static_cast<std::size_t>(index)];
}

// Starts again from the base positions, so repeated calls with the same `out` do not add up.
// Weights are not clamped: 150 overshoots the full shape and a negative weight moves the other
// way. A vertex at x = 1 with delta 2 and weight 50 ends at 1 + 2 * 0.5 = 2.
void Mesh::ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vector3>& out) const {
    out.assign(vertices.begin(), vertices.end());
    // Weights beyond the last blend shape are ignored.
    const std::size_t shapes = std::min(weights.size(), blendShapes.size());
    for (std::size_t s = 0; s < shapes; ++s) {
        const float k = weights[s] / 100.0f;
        if (k == 0.0f) continue;
        const std::vector<Vector3>& deltas = blendShapes[s].deltas;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] += deltas[i] * k;
    }
}

}  // namespace Platform
