#include "game/levels/RoadSurfaceMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Velomire {

namespace {

using Platform::Color;
using Platform::Vector2;
using Platform::Vector3;

struct Band {
    /// Metres below the surface where the band starts and ends (the last one reaches the floor).
    float from;
    float to;
    int subMesh;
    float shade;
};

// The lip in the grass colour, then earth in layers, lighter and darker by turns and darker with
// depth; the deepest reaches the floor.
constexpr Band kBands[] = {{0.0f, RoadSurfaceMesh::LipDepth, 1, 0.72f},
                           {RoadSurfaceMesh::LipDepth, 0.5f, 0, 1.12f},
                           {0.5f, 1.25f, 0, 0.94f},
                           {1.25f, 2.3f, 0, 1.04f},
                           {2.3f, 3.8f, 0, 0.86f},
                           {3.8f, 1e6f, 0, 0.76f}};
// Front-face pieces are twice a stripe long: the strata need fewer cuts than the stripes.
constexpr float kFacePiece = 2.0f * RoadSurfaceMesh::StripeLength;
constexpr float kStripeShades[2] = {1.0f, 0.88f};
constexpr float kWallShade = 0.8f;

Color Grey(float shade) { return {shade, shade, shade, 1.0f}; }

class Builder {
public:
    explicit Builder(int subMeshes) : triangles(static_cast<std::size_t>(subMeshes)) {}

    int Add(Vector3 p, Color colour) {
        vertices.push_back(p);
        colours.push_back(colour);
        return static_cast<int>(vertices.size()) - 1;
    }
    /// A quad whose corners run clockwise seen from the side it faces.
    void Quad(int subMesh, int a, int b, int c, int d) {
        triangles[static_cast<std::size_t>(subMesh)].insert(triangles[static_cast<std::size_t>(subMesh)].end(),
                                                            {a, b, c, a, c, d});
    }
    /// A front-face quad at z = 0 from its bottom-left corner clockwise, in one colour.
    void Panel(int subMesh, Vector2 bl, Vector2 tl, Vector2 tr, Vector2 br, Color colour) {
        Quad(subMesh, Add({bl.x, bl.y, 0.0f}, colour), Add({tl.x, tl.y, 0.0f}, colour), Add({tr.x, tr.y, 0.0f}, colour),
             Add({br.x, br.y, 0.0f}, colour));
    }

    Platform::Mesh Finish(std::string name) {
        Platform::Mesh mesh(std::move(name));
        mesh.SetVertices(std::move(vertices));
        mesh.SetColors(std::move(colours));
        mesh.SetSubMeshCount(static_cast<int>(triangles.size()));
        for (std::size_t s = 0; s < triangles.size(); ++s)
            mesh.SetTriangles(std::move(triangles[s]), static_cast<int>(s));
        return mesh;
    }

private:
    std::vector<Vector3> vertices;
    std::vector<Color> colours;
    std::vector<std::vector<int>> triangles;
};

float SurfaceAt(Vector2 a, Vector2 b, float x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); }

/// Index of the grid cell of `length` that `x` starts.
int Cell(float x, float length) { return static_cast<int>(std::floor(x / length + 1e-4f)); }
/// The next line of the grid of `length` after `x`.
float NextLine(float x, float length) { return (static_cast<float>(Cell(x, length)) + 1.0f) * length; }

const RoadSurfaceMesh::TopMark* MarkAt(const std::vector<RoadSurfaceMesh::TopMark>& marks, float x) {
    for (const RoadSurfaceMesh::TopMark& m : marks)
        if (x >= m.from && x < m.to) return &m;
    return nullptr;
}

/// The plain dressed mesh, with `marks` on its top strip, or all of it in `whole`.
Platform::Mesh Dress(const std::vector<Vector2>& given, float floorY, float depth, std::string name,
                     const std::vector<RoadSurfaceMesh::TopMark>& marks, const RoadSurfaceMesh::Paint* whole) {
    std::vector<Vector2> outline = given;
    if (outline.back().x < outline.front().x) std::reverse(outline.begin(), outline.end());
    Builder g(marks.empty() ? 2 : 3);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vector2 a = outline[i];
        const Vector2 b = outline[i + 1];
        if (b.x == a.x) {
            // A step: its wall shows only when it faces back along the road, towards the camera.
            if (b.y <= a.y) continue;
            const Color wall = whole ? whole->face[0] : Grey(kWallShade);
            const int f0 = g.Add({a.x, a.y, 0.0f}, wall);
            const int f1 = g.Add({b.x, b.y, 0.0f}, wall);
            const int b1 = g.Add({b.x, b.y, depth}, wall);
            const int b0 = g.Add({a.x, a.y, depth}, wall);
            g.Quad(1, f0, b0, b1, f1);
            continue;
        }
        // The top strip, one stripe a piece, the cuts on the stripe grid and at the marks' ends.
        for (float x0 = a.x; x0 < b.x;) {
            const RoadSurfaceMesh::TopMark* mark = MarkAt(marks, x0);
            const float length = whole  ? whole->stripeLength
                                 : mark ? mark->paint->stripeLength
                                        : RoadSurfaceMesh::StripeLength;
            float x1 = std::min(NextLine(x0, length), b.x);
            for (const RoadSurfaceMesh::TopMark& m : marks) {
                if (m.from > x0 + 1e-4f) x1 = std::min(x1, m.from);
                if (m.to > x0 + 1e-4f) x1 = std::min(x1, m.to);
            }
            const int stripe = Cell(x0, length) & 1;
            Color colour = Grey(kStripeShades[stripe]);
            int subMesh = 1;
            float back = depth;
            if (whole) {
                colour = whole->top[stripe];
            } else if (mark) {
                colour = mark->paint->top[stripe];
                subMesh = 2;
                back = mark->depth;
            }
            const float y0 = SurfaceAt(a, b, x0);
            const float y1 = SurfaceAt(a, b, x1);
            const int f0 = g.Add({x0, y0, 0.0f}, colour);
            const int f1 = g.Add({x1, y1, 0.0f}, colour);
            const int b1 = g.Add({x1, y1, back}, colour);
            const int b0 = g.Add({x0, y0, back}, colour);
            g.Quad(subMesh, f0, b0, b1, f1);
            x0 = x1;
        }
        if (whole) {
            // The front face in panels along the road, under a lip in the edge's colour.
            for (float x0 = a.x; x0 < b.x;) {
                const float x1 = std::min(NextLine(x0, whole->facePiece), b.x);
                const Color panel = whole->face[Cell(x0, whole->facePiece) & 1];
                const float y0 = SurfaceAt(a, b, x0);
                const float y1 = SurfaceAt(a, b, x1);
                const float lip0 = std::max(y0 - RoadSurfaceMesh::LipDepth, floorY);
                const float lip1 = std::max(y1 - RoadSurfaceMesh::LipDepth, floorY);
                g.Panel(0, {x0, lip0}, {x0, y0}, {x1, y1}, {x1, lip1}, whole->lip);
                g.Panel(0, {x0, floorY}, {x0, lip0}, {x1, lip1}, {x1, floorY}, panel);
                x0 = x1;
            }
            continue;
        }
        // The front face in bands that follow the surface down.
        const int pieces = std::max(1, static_cast<int>(std::ceil((b.x - a.x) / kFacePiece)));
        for (int p = 0; p < pieces; ++p) {
            const float x0 = a.x + (b.x - a.x) * static_cast<float>(p) / static_cast<float>(pieces);
            const float x1 = a.x + (b.x - a.x) * static_cast<float>(p + 1) / static_cast<float>(pieces);
            const float y0 = SurfaceAt(a, b, x0);
            const float y1 = SurfaceAt(a, b, x1);
            for (const Band& band : kBands) {
                const float top0 = std::max(y0 - band.from, floorY);
                const float top1 = std::max(y1 - band.from, floorY);
                const float low0 = std::max(y0 - band.to, floorY);
                const float low1 = std::max(y1 - band.to, floorY);
                if (top0 <= low0 && top1 <= low1) continue;
                g.Panel(band.subMesh, {x0, low0}, {x0, top0}, {x1, top1}, {x1, low1}, Grey(band.shade));
            }
        }
    }
    return g.Finish(std::move(name));
}

}  // namespace

bool RoadSurfaceMesh::CanDress(const std::vector<Vector2>& outline, float floorY) {
    if (outline.size() < 2) return false;
    const bool rising = outline.back().x > outline.front().x;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y) || !(outline[i].y > floorY)) return false;
        if (i == 0) continue;
        const float dx = outline[i].x - outline[i - 1].x;
        if (rising ? dx < 0.0f : dx > 0.0f) return false;
        if (dx == 0.0f && outline[i].y == outline[i - 1].y) return false;
    }
    return outline.back().x != outline.front().x;
}

Platform::Mesh RoadSurfaceMesh::Build(const std::vector<Vector2>& given, float floorY, float depth, std::string name,
                                      const std::vector<TopMark>& marks) {
    return Dress(given, floorY, depth, std::move(name), marks, nullptr);
}

Platform::Mesh RoadSurfaceMesh::BuildPainted(const std::vector<Vector2>& given, float floorY, float depth,
                                             std::string name, const Paint& paint) {
    return Dress(given, floorY, depth, std::move(name), {}, &paint);
}

}  // namespace Velomire
