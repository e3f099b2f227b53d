#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"
#include "platform/render/Bounds.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

/// Triangle geometry in the local space of its renderer: vertex positions, optional per-vertex
/// colours, triangle lists split into submeshes (submesh i is drawn with the renderer's material i),
/// and named blend shapes. A triangle (a, b, c) faces the side its normal Cross(b − a, c − a) points
/// to; seen from that side, in our left-handed axes (x right, y up, z away from a side-view camera),
/// it runs clockwise. Set vertices first: triangles, colours and blend shapes are checked against them.
/// Bad input is refused with one error line naming the mesh, and the mesh keeps its previous data.
class Mesh {
public:
    /// A shape key: how far each vertex moves at full weight (100).
    struct BlendShape {
        std::string name;
        /// One position delta per vertex, metres, at weight 100.
        std::vector<Vector3> deltas;
    };

    explicit Mesh(std::string name = "Mesh");

    /// Name used in error lines and by tools, e.g. "Wheel".
    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    /// Removes everything: vertices, colours, triangles (back to one empty submesh), blend shapes.
    void Clear();

    /// Vertex positions, metres. Refused when a triangle, the colours or a blend shape would no longer
    /// fit the new count; Clear first to rebuild a mesh with another vertex count.
    bool SetVertices(std::vector<Vector3> vertices);
    const std::vector<Vector3>& GetVertices() const { return vertices; }
    int GetVertexCount() const { return static_cast<int>(vertices.size()); }

    /// One colour per vertex, or none (an empty list): the renderer then uses the material colour alone.
    bool SetColors(std::vector<Color> colors);
    const std::vector<Color>& GetColors() const { return colors; }
    bool HasColors() const { return !colors.empty(); }

    /// Number of triangle lists; at least 1.
    int GetSubMeshCount() const { return static_cast<int>(subMeshes.size()); }
    /// Grows (with empty lists) or shrinks the submesh list. Count 1 to 16.
    bool SetSubMeshCount(int count);
    /// Triangle corners of one submesh, three vertex indices per triangle.
    bool SetTriangles(std::vector<int> indices, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh = 0) const;
    /// Triangles over all submeshes.
    int GetTriangleCount() const;

    /// Adds a blend shape; its deltas must match the vertex count. Names must be unique and non-empty.
    bool AddBlendShape(std::string shapeName, std::vector<Vector3> deltas);
    /// Adds a blend shape that moves every vertex onto `target` at weight 100 (same vertex count).
    bool AddBlendShapeToTarget(std::string shapeName, const std::vector<Vector3>& target);
    int GetBlendShapeCount() const { return static_cast<int>(blendShapes.size()); }
    /// Index of the shape with this name, -1 when there is none.
    int GetBlendShapeIndex(std::string_view shapeName) const;
    /// The shape at `index` (0 to count − 1); an index out of range is a programming error and aborts.
    const BlendShape& GetBlendShape(int index) const;

    /// Axis-aligned box around the vertices, recomputed when they change (empty mesh: zero box).
    const Bounds& GetBounds() const { return bounds; }
    /// Bumped on every change, so renderers can tell that cached data is stale.
    std::uint64_t GetVersion() const { return version; }

    /// Writes base + Σ weight / 100 × delta for every vertex into `out` (resized, reusing its storage).
    /// `weights` holds one weight per blend shape; missing weights count as 0.
    void ApplyBlendShapes(const std::vector<float>& weights, std::vector<Vector3>& out) const;

private:
    void Changed();
    bool TrianglesFit(const std::vector<int>& indices, std::size_t vertexCount) const;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    std::vector<std::vector<int>> subMeshes{1};
    std::vector<BlendShape> blendShapes;
    Bounds bounds;
    std::uint64_t version = 0;
};

}  // namespace Platform
