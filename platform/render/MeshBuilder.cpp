/*
 * Builds meshes for an extruded outline, a box, a disc, a cylinder and a ring. Each builder checks
 * its input first and answers a bad value with a report and an empty mesh that still carries the
 * name. Otherwise it adds vertices to a Geometry, hands over triangles with the direction they
 * should face, and ends with Finish, which moves everything into a Mesh. Vertices are shared
 * within a flat face or around a curved side, and repeated where two such surfaces meet.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace Platform {

namespace {

// Fewer than three points around a circle enclose no area.
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 1024;

/// Collects vertices and per-submesh triangles, turning each triangle to face the way asked.
class Geometry {
public:
    // Fixes the number of submeshes; Triangle indexes the lists without a range check, so its
    // subMesh must stay below this count.
    explicit Geometry(int subMeshCount) : triangles(static_cast<std::size_t>(subMeshCount)) {}

    // Indices rise by one per call, and the round shapes depend on that when they work out a
    // neighbour's index by offset.
    int Add(Vector3 v) {
        vertices.push_back(v);
        return static_cast<int>(vertices.size()) - 1;
    }

    // The corners must already be added, but may come in either order: b and c are swapped when
    // the normal points away from `facing`. Only the sign of the dot product counts, so `facing`
    // need not have unit length. Corners (0,0,0), (1,0,0), (0,1,0) have normal (0,0,1); asked to
    // face -z, the dot product is -1 and they are stored as a, c, b.
    void Triangle(int subMesh, int a, int b, int c, Vector3 facing) {
        const Vector3 pa = vertices[static_cast<std::size_t>(a)];
        const Vector3 n =
            Vector3::Cross(vertices[static_cast<std::size_t>(b)] - pa, vertices[static_cast<std::size_t>(c)] - pa);
        if (Vector3::Dot(n, facing) < 0.0f) std::swap(b, c);
        auto& list = triangles[static_cast<std::size_t>(subMesh)];
        list.insert(list.end(), {a, b, c});
    }

    // Cuts along the diagonal from a to c, so the four corners must follow the quad's border, in
    // either direction.
    void Quad(int subMesh, int a, int b, int c, int d, Vector3 facing) {
        Triangle(subMesh, a, b, c, facing);
        Triangle(subMesh, a, c, d, facing);
    }

    // The order matters: SetTriangles checks its indices against the vertices and its submesh
    // against the count, so both must be set before it. The storage is moved out, so a Geometry
    // can be finished only once.
    Mesh Finish(std::string name) {
        Mesh mesh(std::move(name));
        mesh.SetVertices(std::move(vertices));
        mesh.SetSubMeshCount(static_cast<int>(triangles.size()));
        for (std::size_t s = 0; s < triangles.size(); ++s)
            mesh.SetTriangles(std::move(triangles[s]), static_cast<int>(s));
        return mesh;
    }

private:
    std::vector<Vector3> vertices;
    std::vector<std::vector<int>> triangles;
};

// A refused shape is still a mesh, empty and named, so a caller's `return` stays one line.
Mesh RefuseShape(std::string name, const std::string& what) {
    // The message must be built before the next line moves the name away.
    Refuse("MeshBuilder, mesh '" + name + "'", what);
    return Mesh(std::move(name));
}

bool Finite(float v) { return std::isfinite(v); }

bool SegmentsValid(int segments) { return segments >= kMinSegments && segments <= kMaxSegments; }

std::string SegmentsProblem(int segments) {
    return "segments must be " + std::to_string(kMinSegments) + " to " + std::to_string(kMaxSegments) + ", got " +
           std::to_string(segments) + ".";
}

// Point k of a circle in the xy plane, starting on +x and turning towards +y. With radius 2 and 4
// segments, k = 1 is a quarter turn and lands at about (0, 2, z).
Vector3 Rim(float radius, int k, int segments, float z) {
    const float angle = 2.0f * Mathf::Pi * static_cast<float>(k) / static_cast<float>(segments);
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

}  // namespace

// Submesh 0 is the cap at z = 0, facing -z, and submesh 1 is the strip from there to z = depth. No
// cap is built at the far end.
Mesh MeshBuilder::ExtrudeProfile(const ExtrusionDef& def) {
    const std::size_t minimum = def.closed ? 3 : 2;
    if (def.outline.size() < minimum) {
        return RefuseShape(def.name, std::string(def.closed ? "a closed" : "an open") + " outline needs at least " +
                                         std::to_string(minimum) + " points, got " +
                                         std::to_string(def.outline.size()) + ".");
    }
    // The negated comparison also refuses NaN, for which every ordering test is false; infinity
    // passes it and is caught by Finite.
    if (!(def.depth > 0.0f) || !Finite(def.depth)) {
        return RefuseShape(def.name,
                           "the depth must be a positive number of metres, got " + std::to_string(def.depth) + ".");
    }
    for (std::size_t i = 0; i < def.outline.size(); ++i) {
        const Vector2 p = def.outline[i];
        if (!Finite(p.x) || !Finite(p.y)) {
            return RefuseShape(def.name, "outline point " + std::to_string(i) + " is not a finite number.");
        }
        if (i > 0 && p == def.outline[i - 1]) {
            return RefuseShape(def.name, "outline points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                                             " are the same; every edge needs a length.");
        }
        // Staying strictly above the floor gives both end walls a height when the ends are dropped
        // to it.
        if (!def.closed && !(p.y > def.floorY)) {
            return RefuseShape(def.name, "outline point " + std::to_string(i) + " (y " + std::to_string(p.y) +
                                             ") does not lie above the floor at y " + std::to_string(def.floorY) + ".");
        }
    }

    // The loop compares only neighbours in the list, so the pair joined by the closing edge is
    // tested here.
    if (def.closed && def.outline.front() == def.outline.back()) {
        return RefuseShape(def.name, "the last outline point repeats the first; a closed outline closes itself.");
    }

    // An open surface becomes a polygon by dropping both ends to the floor; only the surface edges get
    // a strip, the floor and the end walls are never seen from above.
    std::vector<Vector2> polygon = def.outline;
    if (!def.closed) {
        // The last point is dropped first, so the border runs on without crossing itself: (0,1),
        // (4,2) over floor 0 continues with (4,0), (0,0). Appending also keeps the surface points
        // at their old indices, which the strip loop reads.
        polygon.push_back({def.outline.back().x, def.floorY});
        polygon.push_back({def.outline.front().x, def.floorY});
    }
    const Polygon2D::Check check = Polygon2D::CheckOutline(polygon);
    if (!check) return RefuseShape(def.name, check.Describe());
    // The winding is remembered because the strip loop walks the outline in its given order, while
    // triangulation works on a counter-clockwise copy.
    const bool counterClockwise = Polygon2D::SignedArea(polygon) > 0.0;

    std::vector<Vector2> ccw = polygon;
    if (!counterClockwise) std::reverse(ccw.begin(), ccw.end());
    std::vector<int> ears;
    if (!Polygon2D::Triangulate(ccw, ears))
        return RefuseShape(def.name, "the outline could not be cut into triangles.");

    Geometry g(2);
    // The triangulation's indices refer to `ccw`, so its points must go in first and in that order
    // to get the same numbers.
    for (Vector2 p : ccw) g.Add(Vector3(p, 0.0f));
    for (std::size_t t = 0; t < ears.size(); t += 3)
        g.Triangle(0, ears[t], ears[t + 1], ears[t + 2], {0.0f, 0.0f, -1.0f});

    // A closed outline has as many edges as points, counting the one from last to first. An open
    // one has one fewer, which stops the loop before the walls and floor that were appended.
    const std::size_t edges = def.closed ? def.outline.size() : def.outline.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const Vector2 a = polygon[i];
        const Vector2 b = polygon[(i + 1) % polygon.size()];
        const Vector2 d = b - a;
        // Points that differ can still be so close that the squared length underflows to zero,
        // leaving no direction to face.
        if (d.LengthSquared() <= 0.0f) continue;
        // Outward is to the right of a counter-clockwise edge and to the left of a clockwise one.
        const Vector2 outward = counterClockwise ? Vector2{d.y, -d.x} : Vector2{-d.y, d.x};
        // Drops the downward-facing edges of a closed outline. Scaling the tolerance by the edge
        // length makes this a test of slope alone, and rounding does not cost a vertical wall its
        // strip. Counter-clockwise, a bottom edge with d = (2, 0) has outward (0, -2) and is
        // skipped, while a wall with d = (0, 2) has outward (2, 0) and stays.
        if (def.closed && outward.y < -1e-6f * d.Length()) continue;
        const int a0 = g.Add(Vector3(a, 0.0f));
        const int b0 = g.Add(Vector3(b, 0.0f));
        const int b1 = g.Add(Vector3(b, def.depth));
        const int a1 = g.Add(Vector3(a, def.depth));
        g.Quad(1, a0, b0, b1, a1, Vector3(outward, 0.0f));
    }
    return g.Finish(def.name);
}

Mesh MeshBuilder::Box(Vector3 size, std::string name) {
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !Finite(size.x) || !Finite(size.y) || !Finite(size.z)) {
        return RefuseShape(std::move(name), "a box needs a positive size on every axis, got (" +
                                                std::to_string(size.x) + ", " + std::to_string(size.y) + ", " +
                                                std::to_string(size.z) + ").");
    }
    const Vector3 h = size * 0.5f;
    Geometry g(1);
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        // Stepping cyclically picks the two axes that span the face: for y these are z and x.
        const Vector3 u = axes[(axis + 1) % 3];
        const Vector3 v = axes[(axis + 2) % 3];
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 n = axes[axis] * side;
            // Centre of the face, half the size out along its normal. For size (2, 4, 6) and the
            // +x face, c is (1, 0, 0), du (0, 2, 0) and dv (0, 0, 3), so the first corner is (1,
            // -2, -3).
            const Vector3 c = Vector3::Scale(n, h);
            const Vector3 du = Vector3::Scale(u, h);
            const Vector3 dv = Vector3::Scale(v, h);
            const int a = g.Add(c - du - dv);
            const int b = g.Add(c + du - dv);
            const int cc = g.Add(c + du + dv);
            const int d = g.Add(c - du + dv);
            // Both sides of an axis list their corners in the same order, so passing n is what
            // turns the two faces opposite ways.
            g.Quad(0, a, b, cc, d, n);
        }
    }
    return g.Finish(std::move(name));
}

Mesh MeshBuilder::Disc(float radius, int segments, std::string name) {
    if (!(radius > 0.0f) || !Finite(radius)) {
        return RefuseShape(std::move(name), "a disc needs a positive radius, got " + std::to_string(radius) + ".");
    }
    if (!SegmentsValid(segments)) return RefuseShape(std::move(name), SegmentsProblem(segments));
    Geometry g(1);
    // The centre takes index 0, which puts rim point k at 1 + k.
    const int centre = g.Add({0.0f, 0.0f, 0.0f});
    for (int k = 0; k < segments; ++k) g.Add(Rim(radius, k, segments, 0.0f));
    // The remainder closes the fan on the first rim point: with 3 segments the last triangle uses
    // rim vertices 3 and 1.
    for (int k = 0; k < segments; ++k) g.Triangle(0, centre, 1 + k, 1 + (k + 1) % segments, {0.0f, 0.0f, -1.0f});
    return g.Finish(std::move(name));
}

Mesh MeshBuilder::Cylinder(float radius, float depth, int segments, std::string name) {
    if (!(radius > 0.0f) || !(depth > 0.0f) || !Finite(radius) || !Finite(depth)) {
        return RefuseShape(std::move(name), "a cylinder needs a positive radius and depth, got " +
                                                std::to_string(radius) + " and " + std::to_string(depth) + ".");
    }
    if (!SegmentsValid(segments)) return RefuseShape(std::move(name), SegmentsProblem(segments));
    const float front = -depth * 0.5f;
    const float back = depth * 0.5f;
    Geometry g(1);
    // Each cap adds its own centre and rim, so the indices are counted from that cap's centre.
    for (float z : {front, back}) {
        const Vector3 facing{0.0f, 0.0f, z < 0.0f ? -1.0f : 1.0f};
        const int centre = g.Add({0.0f, 0.0f, z});
        for (int k = 0; k < segments; ++k) g.Add(Rim(radius, k, segments, z));
        for (int k = 0; k < segments; ++k)
            g.Triangle(0, centre, centre + 1 + k, centre + 1 + (k + 1) % segments, facing);
    }
    // The side gets its own vertices, stored as front and back pairs: point k is at side + 2k in
    // front and side + 2k + 1 behind.
    const int side = g.Add(Rim(radius, 0, segments, front));
    g.Add(Rim(radius, 0, segments, back));
    for (int k = 1; k < segments; ++k) {
        g.Add(Rim(radius, k, segments, front));
        g.Add(Rim(radius, k, segments, back));
    }
    for (int k = 0; k < segments; ++k) {
        const int next = (k + 1) % segments;
        // The sum of two neighbouring rim directions points outwards through the middle of the
        // quad. With at least 3 segments they are at most 120 degrees apart, so the sum cannot
        // cancel to zero.
        const Vector3 mid = Rim(1.0f, k, segments, 0.0f) + Rim(1.0f, next, segments, 0.0f);
        g.Quad(0, side + 2 * k, side + 2 * next, side + 2 * next + 1, side + 2 * k + 1, mid);
    }
    return g.Finish(std::move(name));
}

Mesh MeshBuilder::Ring(float outerRadius, float innerRadius, float depth, int segments, std::string name) {
    // The inner radius needs no Finite test of its own, since it must be above 0 and below an
    // outer radius that is finite.
    if (!(innerRadius > 0.0f) || !(outerRadius > innerRadius) || !(depth > 0.0f) || !Finite(outerRadius) ||
        !Finite(depth)) {
        return RefuseShape(std::move(name),
                           "a ring needs 0 < inner radius < outer radius and a positive depth, got inner " +
                               std::to_string(innerRadius) + ", outer " + std::to_string(outerRadius) + ", depth " +
                               std::to_string(depth) + ".");
    }
    if (!SegmentsValid(segments)) return RefuseShape(std::move(name), SegmentsProblem(segments));
    const float front = -depth * 0.5f;
    const float back = depth * 0.5f;
    Geometry g(1);
    // Four bands of 2 × segments vertices, each band a loop of (first, second) pairs around the axis.
    struct Band {
        float radiusA, zA, radiusB, zB;
        int facing;  // 0: −z, 1: +z, 2: outwards, 3: towards the axis
    };
    // Each edge circle appears in two bands, so flat and curved faces share no vertices. The total
    // is 8 × segments vertices and as many triangles, 128 of each for 16 segments.
    const Band bands[4] = {{innerRadius, front, outerRadius, front, 0},
                           {innerRadius, back, outerRadius, back, 1},
                           {outerRadius, front, outerRadius, back, 2},
                           {innerRadius, front, innerRadius, back, 3}};
    for (const Band& band : bands) {
        const int first = g.Add(Rim(band.radiusA, 0, segments, band.zA));
        g.Add(Rim(band.radiusB, 0, segments, band.zB));
        for (int k = 1; k < segments; ++k) {
            g.Add(Rim(band.radiusA, k, segments, band.zA));
            g.Add(Rim(band.radiusB, k, segments, band.zB));
        }
        for (int k = 0; k < segments; ++k) {
            const int next = (k + 1) % segments;
            // Only the two curved bands use this direction: the outer wall faces along it and the
            // inner wall against it, towards the hole.
            const Vector3 radial = Rim(1.0f, k, segments, 0.0f) + Rim(1.0f, next, segments, 0.0f);
            const Vector3 facing = band.facing == 0   ? Vector3{0.0f, 0.0f, -1.0f}
                                   : band.facing == 1 ? Vector3{0.0f, 0.0f, 1.0f}
                                   : band.facing == 2 ? radial
                                                      : -radial;
            g.Quad(0, first + 2 * k, first + 2 * next, first + 2 * next + 1, first + 2 * k + 1, facing);
        }
    }
    return g.Finish(std::move(name));
}

}  // namespace Platform
