/*
 * Splits a simple polygon into convex pieces with a limited number of corners. Decompose cleans
 * the outline, rejects crossing or flat ones, makes it counter-clockwise, cuts it into triangles
 * and then merges neighbours while the union stays convex and small enough. The index lists name
 * corners by their position in the cleaned points, so those must not change once clipping starts.
 * Pieces are appended only on success; a failure sets error and leaves pieces as it was.
 */
#include "platform/physics/ConvexDecomposition2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Platform {

namespace {

using Index = std::vector<int>;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float Turn(Vector2 a, Vector2 b, Vector2 c) { return Cross(b - a, c - b); }

// The remainder of a negative number is negative in C++, hence the second step: for i = -1 and n =
// 5, -1 + 5 = 4, the last corner. n must not be 0.
std::size_t Wrap(std::ptrdiff_t i, std::size_t n) {
    auto m = static_cast<std::ptrdiff_t>(n);
    return static_cast<std::size_t>(((i % m) + m) % m);
}

// Needs a counter-clockwise triangle. A point on an edge counts as inside, so an ear that another
// corner touches is refused.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    constexpr float eps = 1e-9f;
    return Cross(b - a, p - a) >= -eps && Cross(c - b, p - b) >= -eps && Cross(a - c, p - c) >= -eps;
}

// Each segment must have the other's ends strictly on opposite sides. Segments that only touch, or
// lie along each other, do not count as crossing.
bool SegmentsCross(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
    float d1 = Cross(q2 - q1, p1 - q1);
    float d2 = Cross(q2 - q1, p2 - q1);
    float d3 = Cross(p2 - p1, q1 - p1);
    float d4 = Cross(p2 - p1, q2 - p1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/// Drops repeated and collinear corners, which Box2D would weld or reject.
std::vector<Vector2> Clean(const std::vector<Vector2>& in) {
    std::vector<Vector2> pts;
    pts.reserve(in.size());
    for (Vector2 p : in) {
        if (pts.empty() || (p - pts.back()).LengthSquared() > 1e-12f) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).LengthSquared() <= 1e-12f) pts.pop_back();
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Vector2 a = pts[Wrap(static_cast<std::ptrdiff_t>(i) - 1, pts.size())];
            Vector2 c = pts[Wrap(static_cast<std::ptrdiff_t>(i) + 1, pts.size())];
            float scale = (c - a).LengthSquared();
            // Turn is twice the triangle's area and grows with the square of the size, so the
            // tolerance scales with the squared distance between the neighbours. The floor of 1e-6
            // keeps it above zero when both neighbours coincide, as at the tip of a spike.
            if (std::fabs(Turn(a, pts[i], c)) <= 1e-7f * std::max(scale, 1e-6f)) {
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Removing a corner gives its neighbours new turns, so the scan starts over.
                break;
            }
        }
    }
    return pts;
}

bool ConvexIndices(const std::vector<Vector2>& pts, const Index& poly) {
    std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 a = pts[static_cast<std::size_t>(poly[i])];
        Vector2 b = pts[static_cast<std::size_t>(poly[(i + 1) % n])];
        Vector2 c = pts[static_cast<std::size_t>(poly[(i + 2) % n])];
        if (Turn(a, b, c) < -1e-7f) return false;
    }
    return true;
}

Index DropCollinear(const std::vector<Vector2>& pts, Index poly) {
    for (std::size_t i = 0; poly.size() > 3 && i < poly.size();) {
        Vector2 a = pts[static_cast<std::size_t>(poly[Wrap(static_cast<std::ptrdiff_t>(i) - 1, poly.size())])];
        Vector2 b = pts[static_cast<std::size_t>(poly[i])];
        Vector2 c = pts[static_cast<std::size_t>(poly[(i + 1) % poly.size()])];
        if (std::fabs(Turn(a, b, c)) <= 1e-7f) {
            // The next corner has moved into position i, so i stays put.
            poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return poly;
}

/// Joins P and Q across the edge they share, or returns an empty list when they share none.
Index JoinAcrossSharedEdge(const Index& p, const Index& q) {
    for (std::size_t k = 0; k < p.size(); ++k) {
        int from = p[k];
        int to = p[(k + 1) % p.size()];
        for (std::size_t m = 0; m < q.size(); ++m) {
            // Two counter-clockwise polygons run along a shared edge in opposite directions. For p
            // = {0, 1, 2} and q = {0, 2, 3} the edge is 2 to 0 in p and 0 to 2 in q; p is copied
            // from corner 0 round to 2, then q without those two ends, giving {0, 1, 2, 3}.
            if (q[m] != to || q[(m + 1) % q.size()] != from) continue;
            Index joined;
            joined.reserve(p.size() + q.size() - 2);
            for (std::size_t s = 0; s < p.size(); ++s) joined.push_back(p[(k + 1 + s) % p.size()]);
            for (std::size_t s = 2; s < q.size(); ++s) joined.push_back(q[(m + s) % q.size()]);
            return joined;
        }
    }
    return {};
}

}  // namespace

// Positive for a counter-clockwise outline, negative for a clockwise one and 0 for an empty one.
float ConvexDecomposition2D::SignedArea(const std::vector<Vector2>& outline) {
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) area += Cross(outline[i], outline[(i + 1) % outline.size()]);
    return 0.5f * area;
}

// Accepts either winding; nearly straight corners count for neither side. Turns alone cannot tell
// a five-pointed star from a convex outline, which is why Decompose looks for crossing edges
// first.
bool ConvexDecomposition2D::IsConvex(const std::vector<Vector2>& outline) {
    std::size_t n = outline.size();
    if (n < 3) return false;
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = Turn(outline[i], outline[(i + 1) % n], outline[(i + 2) % n]);
        if (t > 1e-7f) ++positive;
        if (t < -1e-7f) ++negative;
    }
    return positive == 0 || negative == 0;
}

bool ConvexDecomposition2D::Decompose(const std::vector<Vector2>& outline, int maxVertices,
                                      std::vector<std::vector<Vector2>>& pieces, std::string& error) {
    if (outline.size() < 3) {
        error = "an outline needs at least 3 points, got " + std::to_string(outline.size()) + ".";
        return false;
    }
    for (Vector2 p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            error = "the outline has a point that is not a finite number.";
            return false;
        }
    }
    std::vector<Vector2> pts = Clean(outline);
    std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner and are skipped, including the first and last
            // edge, which meet where the outline closes.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            // This comes before the area check because a figure of eight can have zero area:
            // (0,0), (1,1), (1,0), (0,1) sums to 0 but is reported as crossing edges 0 and 2.
            if (SegmentsCross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) {
                error = "edges " + std::to_string(i) + " and " + std::to_string(j) +
                        " of the outline cross; an outline must not cross itself.";
                return false;
            }
        }
    }
    if (n < 3 || std::fabs(SignedArea(pts)) < 1e-9f) {
        error = "the outline has no area (its points are in a line or repeat).";
        return false;
    }
    if (SignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
    auto max = static_cast<std::size_t>(std::max(maxVertices, 3));
    // A convex outline with too many corners still gets split: a regular hexagon with maxVertices
    // 4 becomes four triangles, which merge into two pieces of four corners.
    if (IsConvex(pts) && pts.size() <= max) {
        pieces.push_back(pts);
        return true;
    }

    // Ear clipping into triangles, then greedy merging of neighbours while the union stays convex.
    Index remaining(n);
    for (std::size_t i = 0; i < n; ++i) remaining[i] = static_cast<int>(i);
    std::vector<Index> polys;
    while (remaining.size() > 3) {
        bool clipped = false;
        std::size_t m = remaining.size();
        for (std::size_t i = 0; i < m; ++i) {
            int ia = remaining[Wrap(static_cast<std::ptrdiff_t>(i) - 1, m)];
            int ib = remaining[i];
            int ic = remaining[(i + 1) % m];
            Vector2 a = pts[static_cast<std::size_t>(ia)];
            Vector2 b = pts[static_cast<std::size_t>(ib)];
            Vector2 c = pts[static_cast<std::size_t>(ic)];
            // A reflex or straight corner cannot be an ear, since its triangle would lie outside
            // the outline or have no area.
            if (Turn(a, b, c) <= 1e-9f) continue;
            bool empty = true;
            for (int k : remaining) {
                if (k == ia || k == ib || k == ic) continue;
                if (PointInTriangle(pts[static_cast<std::size_t>(k)], a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            polys.push_back({ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        // A full pass without an ear would repeat forever, as nothing in remaining has changed.
        if (!clipped) {
            error = "the outline could not be split into convex pieces; check that it is a simple polygon.";
            return false;
        }
    }
    polys.push_back(remaining);

    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < polys.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < polys.size() && !merged; ++j) {
                Index joined = JoinAcrossSharedEdge(polys[i], polys[j]);
                if (joined.empty() || !ConvexIndices(pts, joined)) continue;
                // Straight corners left by the join go before the size check, so they do not use
                // up the corner limit.
                joined = DropCollinear(pts, joined);
                if (joined.size() > max) continue;
                polys[i] = std::move(joined);
                // j is greater than i, so the merged polygon keeps its place. Both loops then stop
                // and the search restarts, as later positions have shifted; each merge removes one
                // polygon, so this ends.
                polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
    for (const Index& poly : polys) {
        std::vector<Vector2> piece;
        piece.reserve(poly.size());
        for (int k : poly) piece.push_back(pts[static_cast<std::size_t>(k)]);
        pieces.push_back(std::move(piece));
    }
    return true;
}

}  // namespace Platform
