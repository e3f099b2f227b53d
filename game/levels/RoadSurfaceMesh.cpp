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

class Builder {
public:
    int Add(Vector3 p, float shade) {
        vertices.push_back(p);
        colours.push_back({shade, shade, shade, 1.0f});
        return static_cast<int>(vertices.size()) - 1;
    }
    /// A quad whose corners run clockwise seen from the side it faces.
    void Quad(int subMesh, int a, int b, int c, int d) {
        triangles[subMesh].insert(triangles[subMesh].end(), {a, b, c, a, c, d});
    }

    Platform::Mesh Finish(std::string name) {
        Platform::Mesh mesh(std::move(name));
        mesh.SetVertices(std::move(vertices));
        mesh.SetColors(std::move(colours));
        mesh.SetSubMeshCount(2);
        for (int s = 0; s < 2; ++s) mesh.SetTriangles(std::move(triangles[s]), s);
        return mesh;
    }

private:
    std::vector<Vector3> vertices;
    std::vector<Color> colours;
    std::vector<int> triangles[2];
};

float SurfaceAt(Vector2 a, Vector2 b, float x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); }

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

Platform::Mesh RoadSurfaceMesh::Build(const std::vector<Vector2>& given, float floorY, float depth, std::string name) {
    std::vector<Vector2> outline = given;
    if (outline.back().x < outline.front().x) std::reverse(outline.begin(), outline.end());
    Builder g;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vector2 a = outline[i];
        const Vector2 b = outline[i + 1];
        if (b.x == a.x) {
            // A step: its wall shows only when it faces back along the road, towards the camera.
            if (b.y <= a.y) continue;
            const int f0 = g.Add({a.x, a.y, 0.0f}, kWallShade);
            const int f1 = g.Add({b.x, b.y, 0.0f}, kWallShade);
            const int b1 = g.Add({b.x, b.y, depth}, kWallShade);
            const int b0 = g.Add({a.x, a.y, depth}, kWallShade);
            g.Quad(1, f0, b0, b1, f1);
            continue;
        }
        // The top strip, one stripe a piece, the cuts on the stripe grid.
        for (float x0 = a.x; x0 < b.x;) {
            const float grid = (std::floor(x0 / StripeLength + 1e-4f) + 1.0f) * StripeLength;
            const float x1 = std::min(grid, b.x);
            const int stripe = static_cast<int>(std::floor(x0 / StripeLength + 1e-4f)) & 1;
            const float shade = kStripeShades[stripe];
            const float y0 = SurfaceAt(a, b, x0);
            const float y1 = SurfaceAt(a, b, x1);
            const int f0 = g.Add({x0, y0, 0.0f}, shade);
            const int f1 = g.Add({x1, y1, 0.0f}, shade);
            const int b1 = g.Add({x1, y1, depth}, shade);
            const int b0 = g.Add({x0, y0, depth}, shade);
            g.Quad(1, f0, b0, b1, f1);
            x0 = x1;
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
                const int bl = g.Add({x0, low0, 0.0f}, band.shade);
                const int tl = g.Add({x0, top0, 0.0f}, band.shade);
                const int tr = g.Add({x1, top1, 0.0f}, band.shade);
                const int br = g.Add({x1, low1, 0.0f}, band.shade);
                g.Quad(band.subMesh, bl, tl, tr, br);
            }
        }
    }
    return g.Finish(std::move(name));
}

}  // namespace Velomire
