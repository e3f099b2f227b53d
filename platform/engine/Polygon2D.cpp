/*
 * Judges whether a 2D outline can be used and cuts it up, both into convex pieces and into
 * triangle indices. The path check covers count, finiteness, reach and edge length; the outline
 * check adds self-contact and area on top of it. The buildability check then runs the outline
 * check, the convex split with a check of each piece, and the triangulation, stopping at the first
 * failure. Both cutters clip ears from a list of corner indices and rely on counter-clockwise
 * order, which the splitter arranges for itself and the triangulator expects from its caller. No
 * state is kept between calls.
 */
#include "platform/engine/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>

namespace Platform {

namespace {

// Corners whose sine of turn is at most this count as straight when cutting triangles: scale-free,
// so a short kink on a long block still counts as a corner while float noise does not.
constexpr float kStraight = 1e-5f;
// How far off a segment's box a point may lie and still count as touching it, metres.
constexpr float kTouch = 1e-4f;
// Cross products at most this far from zero count as straight when judging convexity.
constexpr float kTurn = 1e-7f;
// Squared distance, square metres, below which two corners are one when splitting into pieces.
constexpr float kSamePoint = 1e-12f;
// Cross products at most this far from zero do not make an ear when splitting into pieces.
constexpr float kEar = 1e-9f;

// Stream formatting drops trailing zeros, so a count carried in a float reads "3" where
// std::to_string would give "3.000000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Tests the padded bounding box alone, not the distance to the line: SegmentsMeet calls it once a
// zero cross product has shown that p lies on the line through a and b.
bool WithinBox(Vector2 p, Vector2 a, Vector2 b) {
    return std::min(a.x, b.x) - kTouch <= p.x && p.x <= std::max(a.x, b.x) + kTouch &&
           std::min(a.y, b.y) - kTouch <= p.y && p.y <= std::max(a.y, b.y) + kTouch;
}

using Index = std::vector<int>;

// Twice the signed area of triangle abc, positive for a left turn at b. It grows with the square
// of the lengths, so a fixed tolerance on it is not a fixed angle.
float Turn(Vector2 a, Vector2 b, Vector2 c) { return Polygon2D::Cross(b - a, c - b); }

// C++ keeps the sign of the dividend in %, hence the second step: for i = -1 and n = 5, -1 % 5 is
// -1, plus 5 is 4. n must not be 0.
std::size_t Wrap(std::ptrdiff_t i, std::size_t n) {
    auto m = static_cast<std::ptrdiff_t>(n);
    return static_cast<std::size_t>(((i % m) + m) % m);
}

// Expects a, b, c counter-clockwise. The slack of kEar counts points on an edge, or a hair outside
// it, as inside, so such a corner stops an ear from being cut.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Polygon2D::Cross(b - a, p - a) >= -kEar && Polygon2D::Cross(c - b, p - b) >= -kEar &&
           Polygon2D::Cross(a - c, p - c) >= -kEar;
}

// True only when each segment has its ends strictly on opposite sides of the other. Touching at an
// end or overlapping along a line gives a zero product and does not count, unlike in SegmentsMeet.
bool SegmentsCross(Vector2 p1, Vector2 p2, Vector2 q1, Vector2 q2) {
    float d1 = Polygon2D::Cross(q2 - q1, p1 - q1);
    float d2 = Polygon2D::Cross(q2 - q1, p2 - q1);
    float d3 = Polygon2D::Cross(p2 - p1, q1 - p1);
    float d4 = Polygon2D::Cross(p2 - p1, q2 - p1);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/// Drops repeated and collinear corners, which Box2D would weld or reject.
std::vector<Vector2> Clean(const std::vector<Vector2>& in) {
    std::vector<Vector2> pts;
    pts.reserve(in.size());
    for (Vector2 p : in) {
        // Compares with the last corner kept, not the last one read, so a run of tiny steps cannot
        // creep forward unnoticed.
        if (pts.empty() || (p - pts.back()).LengthSquared() > kSamePoint) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).LengthSquared() <= kSamePoint) pts.pop_back();
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            Vector2 a = pts[Wrap(static_cast<std::ptrdiff_t>(i) - 1, pts.size())];
            Vector2 c = pts[Wrap(static_cast<std::ptrdiff_t>(i) + 1, pts.size())];
            float scale = (c - a).LengthSquared();
            // The tolerance follows the squared distance between the neighbours, as the cross
            // product does: with a and c 10 m apart, scale is 100 and the limit 1e-5. The floor of
            // 1e-6 keeps the limit from shrinking to zero when a and c nearly coincide.
            if (std::fabs(Turn(a, pts[i], c)) <= kTurn * std::max(scale, 1e-6f)) {
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // Removing a corner gives its neighbours new turns, so the scan starts again.
                // Points all in a line shrink to two this way, which Decompose then reports as
                // having no area.
                break;
            }
        }
    }
    return pts;
}

// Holds for counter-clockwise lists only, as any clear right turn fails. Straight corners pass;
// DropCollinear takes them out afterwards.
bool ConvexIndices(const std::vector<Vector2>& pts, const Index& poly) {
    std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 a = pts[static_cast<std::size_t>(poly[i])];
        Vector2 b = pts[static_cast<std::size_t>(poly[(i + 1) % n])];
        Vector2 c = pts[static_cast<std::size_t>(poly[(i + 2) % n])];
        if (Turn(a, b, c) < -kTurn) return false;
    }
    return true;
}

Index DropCollinear(const std::vector<Vector2>& pts, Index poly) {
    // Never goes below a triangle. After an erase i stays put, because the next corner has moved
    // into its slot.
    for (std::size_t i = 0; poly.size() > 3 && i < poly.size();) {
        Vector2 a = pts[static_cast<std::size_t>(poly[Wrap(static_cast<std::ptrdiff_t>(i) - 1, poly.size())])];
        Vector2 b = pts[static_cast<std::size_t>(poly[i])];
        Vector2 c = pts[static_cast<std::size_t>(poly[(i + 1) % poly.size()])];
        if (std::fabs(Turn(a, b, c)) <= kTurn) {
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
            // Two counter-clockwise neighbours run along their common edge in opposite directions,
            // so the edge is sought reversed in q.
            if (q[m] != to || q[(m + 1) % q.size()] != from) continue;
            Index joined;
            joined.reserve(p.size() + q.size() - 2);
            // Takes p whole, starting after the shared edge, then q without the edge's two ends.
            // For p = {0, 1, 2} and q = {0, 2, 3} the edge is 2 to 0, and the result is {0, 1, 2,
            // 3}.
            for (std::size_t s = 0; s < p.size(); ++s) joined.push_back(p[(k + 1 + s) % p.size()]);
            for (std::size_t s = 2; s < q.size(); ++s) joined.push_back(q[(m + s) % q.size()]);
            return joined;
        }
    }
    return {};
}

/// Sine of the turn at b, positive to the left: scale-free, so a short kink on a long block still
/// counts as a corner while float noise along a straight run does not.
float SineOfTurn(Vector2 a, Vector2 b, Vector2 c) {
    const float lengths = (b - a).Length() * (c - b).Length();
    // A zero-length side gives 0, so Triangulate treats a repeated corner as straight and drops
    // it.
    return lengths > 0.0f ? Polygon2D::Cross(b - a, c - b) / lengths : 0.0f;
}

// Edges and corners count as inside, without slack. The triangle must be counter-clockwise.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Polygon2D::Cross(b - a, p - a) >= 0.0f && Polygon2D::Cross(c - b, p - b) >= 0.0f &&
           Polygon2D::Cross(a - c, p - c) >= 0.0f;
}

}  // namespace

// What index, other and value mean depends on the flaw, so each case must match what the checks
// store for it. The texts start in lower case because CheckBuildable also puts one after a lead-in
// of its own.
std::string Polygon2D::Check::Describe() const {
    using F = Flaw;
    switch (flaw) {
        case F::None:
            return "the outline is good.";
        case F::TooFewPoints:
            return "it has " + Number(value) + " points, too few.";
        case F::NotFinite:
            return "point " + std::to_string(index) + " is not a finite number.";
        case F::TooFar:
            return "point " + std::to_string(index) + " has the coordinate " + Number(value) + ", beyond the " +
                   Number(MaxCoordinate) + " m an outline may reach.";
        case F::ShortEdge:
            return "the edge to point " + std::to_string(index) + " is " + Number(value) +
                   " m long; every edge must be longer than 5 mm.";
        case F::Crossing:
            return "edges " + std::to_string(index) + " and " + std::to_string(other) +
                   " meet; an outline must not touch or cross itself.";
        case F::NoArea:
            return "the outline encloses no area (its points are in a line or too close together).";
        case F::NotConvex:
            return "the piece is not convex.";
        case F::TooMany:
            return "the piece has " + Number(value) + " corners, more than the " + std::to_string(MaxConvexVertices) +
                   " Box2D takes.";
    }
    return "the outline is unusable.";
}

Polygon2D::Check Polygon2D::CheckPath(const std::vector<Vector2>& points, bool closed) {
    using F = Check::Flaw;
    const std::size_t minimum = closed ? 3 : 2;
    if (points.size() < minimum) return {F::TooFewPoints, -1, -1, static_cast<float>(points.size())};
    // All points are examined before any edge, so the lengths below are computed from finite,
    // bounded coordinates and a bad point is reported as itself.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector2 p = points[i];
        if (!Finite(p)) return {F::NotFinite, static_cast<int>(i), -1, 0.0f};
        for (float c : {p.x, p.y}) {
            if (std::fabs(c) > MaxCoordinate) return {F::TooFar, static_cast<int>(i), -1, c};
        }
    }
    const std::size_t edges = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        // For a closed path the last edge returns to point 0. The flaw names the edge by its end,
        // so in a square a short closing edge is "the edge to point 0".
        const std::size_t j = (i + 1) % points.size();
        const float length = (points[j] - points[i]).Length();
        // Written as a negation so that a length that is NaN would be refused too.
        if (!(length > MinEdgeLength)) return {F::ShortEdge, static_cast<int>(j), -1, length};
    }
    return {};
}

Polygon2D::Check Polygon2D::CheckOutline(const std::vector<Vector2>& points) {
    using F = Check::Flaw;
    if (Check path = CheckPath(points, true); !path) return path;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner and would always meet. With four points this
            // leaves the pairs 0 and 2, and 1 and 3; edges 0 and 3 are neighbours through the
            // wrap.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsMeet(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) {
                return {F::Crossing, static_cast<int>(i), static_cast<int>(j), 0.0f};
            }
        }
    }
    const double area = SignedArea(points);
    if (!(std::fabs(area) >= MinArea)) return {F::NoArea, -1, -1, static_cast<float>(area)};
    return {};
}

// Accepts either winding: only a mix of left and right turns is refused. The count is checked
// before anything is read, and the caller must provide that many points.
Polygon2D::Check Polygon2D::CheckConvex(const Vector2* points, int count) {
    using F = Check::Flaw;
    if (count < 3) return {F::TooFewPoints, -1, -1, static_cast<float>(count)};
    if (count > MaxConvexVertices) return {F::TooMany, -1, -1, static_cast<float>(count)};
    // Every point first, as for a path: a bad point is named as such, not as the edge leading to it.
    for (int i = 0; i < count; ++i) {
        if (!Finite(points[i])) return {F::NotFinite, i, -1, 0.0f};
    }
    double area = 0.0;
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < count; ++i) {
        const Vector2 a = points[i];
        const Vector2 b = points[(i + 1) % count];
        const Vector2 c = points[(i + 2) % count];
        const float length = (b - a).Length();
        if (!(length > MinEdgeLength)) return {F::ShortEdge, (i + 1) % count, -1, length};
        // Sums the doubled signed area along the way, in double so that large products far from
        // the origin lose less when they cancel.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        const float turn = Cross(b - a, c - b);
        // A turn within kTurn of zero counts for neither side, so a straight corner does not make
        // the piece concave.
        if (turn > kTurn) ++positive;
        if (turn < -kTurn) ++negative;
    }
    if (positive > 0 && negative > 0) return {F::NotConvex, -1, -1, 0.0f};
    if (!(std::fabs(area * 0.5) >= MinArea)) return {F::NoArea, -1, -1, static_cast<float>(area * 0.5)};
    return {};
}

// Builds the pieces and triangles only to see that it can be done, then discards them. `why` is
// written only on failure.
bool Polygon2D::CheckBuildable(const std::vector<Vector2>& outline, std::string& why) {
    if (Check check = CheckOutline(outline); !check) {
        why = check.Describe();
        return false;
    }
    std::vector<std::vector<Vector2>> pieces;
    if (!Decompose(outline, MaxConvexVertices, pieces, why)) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (Check check = CheckConvex(pieces[i].data(), static_cast<int>(pieces[i].size())); !check) {
            why = "its convex piece " + std::to_string(i) + " is unusable: " + check.Describe();
            return false;
        }
    }
    std::vector<Vector2> ccw = outline;
    // Triangulate looks for left turns as ears, so a clockwise outline is reversed in a copy
    // first. Decompose above needs no such help, as it turns its own copy.
    if (SignedArea(ccw) < 0.0) std::reverse(ccw.begin(), ccw.end());
    std::vector<int> triangles;
    if (!Triangulate(ccw, triangles)) {
        why = "the outline could not be cut into triangles.";
        return false;
    }
    return true;
}

// Positive for counter-clockwise order, negative for clockwise; an empty outline gives 0. Callers
// use the sign to decide whether to reverse.
double Polygon2D::SignedArea(const std::vector<Vector2>& outline) {
    double twice = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i];
        const Vector2 b = outline[(i + 1) % outline.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice * 0.5;
}

bool Polygon2D::SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    const float d1 = Cross(d - c, a - c);
    const float d2 = Cross(d - c, b - c);
    const float d3 = Cross(b - a, c - a);
    const float d4 = Cross(b - a, d - a);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // Catches touching and overlap, where a cross product is exactly zero. With a = (0, 0), b =
    // (2, 0), c = (1, 0), d = (1, 1), d3 is 0, so the strict test fails, but c lies in the box of
    // ab and the segments meet.
    return (d1 == 0 && WithinBox(a, c, d)) || (d2 == 0 && WithinBox(b, c, d)) || (d3 == 0 && WithinBox(c, a, b)) ||
           (d4 == 0 && WithinBox(d, a, b));
}

bool Polygon2D::IsConvex(const std::vector<Vector2>& outline) {
    std::size_t n = outline.size();
    if (n < 3) return false;
    int positive = 0;
    int negative = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = Turn(outline[i], outline[(i + 1) % n], outline[(i + 2) % n]);
        if (t > kTurn) ++positive;
        if (t < -kTurn) ++negative;
    }
    // Points all in a line have no turns either way and pass as convex, which is why Decompose
    // tests the area before asking.
    return positive == 0 || negative == 0;
}

// Appends index triples into `polygon` without clearing `out`, and may leave some there when it
// returns false. The polygon must be counter-clockwise with at least three points. A unit square
// from (0, 0) gives {3, 0, 1}, then {1, 2, 3}.
bool Polygon2D::Triangulate(const std::vector<Vector2>& polygon, std::vector<int>& out) {
    std::vector<int> remaining(polygon.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = static_cast<int>(i);
    const auto corner = [&](std::size_t i, int& ia, int& ib, int& ic) {
        const std::size_t n = remaining.size();
        ia = remaining[(i + n - 1) % n];
        ib = remaining[i];
        ic = remaining[(i + 1) % n];
        const Vector2 a = polygon[static_cast<std::size_t>(ia)];
        const Vector2 b = polygon[static_cast<std::size_t>(ib)];
        const Vector2 c = polygon[static_cast<std::size_t>(ic)];
        return SineOfTurn(a, b, c);
    };
    while (remaining.size() > 3) {
        // A corner on a straight line adds no area: drop it without a triangle, before any ear is cut.
        bool dropped = false;
        for (std::size_t i = 0; i < remaining.size() && !dropped; ++i) {
            int ia, ib, ic;
            if (std::fabs(corner(i, ia, ib, ic)) <= kStraight) {
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
                dropped = true;
            }
        }
        // Cutting an ear or dropping a corner can straighten its neighbours, so the search repeats
        // until none is straight before the next ear is sought.
        if (dropped) continue;

        bool clipped = false;
        for (std::size_t i = 0; i < remaining.size() && !clipped; ++i) {
            int ia, ib, ic;
            if (corner(i, ia, ib, ic) < 0.0f) continue;
            const Vector2 a = polygon[static_cast<std::size_t>(ia)];
            const Vector2 b = polygon[static_cast<std::size_t>(ib)];
            const Vector2 c = polygon[static_cast<std::size_t>(ic)];
            bool blocked = false;
            for (int other : remaining) {
                if (other == ia || other == ib || other == ic) continue;
                const Vector2 p = polygon[static_cast<std::size_t>(other)];
                // Another corner at the same position as one of the ear's would count as inside,
                // since InsideTriangle includes the corners, and would block the ear.
                if (p == a || p == b || p == c) continue;
                if (InsideTriangle(p, a, b, c)) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            out.insert(out.end(), {ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // No ear was found, so another round would change nothing; giving up here also keeps the
        // loop from running forever.
        if (!clipped) return false;
    }
    const Vector2 a = polygon[static_cast<std::size_t>(remaining[0])];
    const Vector2 b = polygon[static_cast<std::size_t>(remaining[1])];
    const Vector2 c = polygon[static_cast<std::size_t>(remaining[2])];
    // A flat last triangle is left out, yet the call still succeeds.
    if (std::fabs(SineOfTurn(a, b, c)) > kStraight) out.insert(out.end(), {remaining[0], remaining[1], remaining[2]});
    return true;
}

// Appends counter-clockwise pieces of at most `maxVertices` corners to `pieces`, and only on
// success; `error` is set only on failure.
bool Polygon2D::Decompose(const std::vector<Vector2>& outline, int maxVertices,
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
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsCross(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) {
                // These numbers count the cleaned corners, so they differ from the caller's where
                // Clean dropped an earlier point.
                error = "edges " + std::to_string(i) + " and " + std::to_string(j) +
                        " of the outline cross; an outline must not cross itself.";
                return false;
            }
        }
    }
    if (n < 3 || std::fabs(SignedArea(pts)) < kEar) {
        error = "the outline has no area (its points are in a line or repeat).";
        return false;
    }
    // The ear test and ConvexIndices both take a left turn as convex, so clockwise corners must be
    // reversed before either runs.
    if (SignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
    // Limits below 3 are raised to 3, since no piece can be smaller than a triangle.
    auto max = static_cast<std::size_t>(std::max(maxVertices, 3));
    // A convex outline with too many corners still goes on to be split.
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
            // Skips reflex corners, and also those left nearly straight by earlier cuts; they may
            // become ears once a neighbour is gone.
            if (Turn(a, b, c) <= kEar) continue;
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
                // Convexity is judged before straight corners are dropped, and size after, so
                // corners that merely lie on a merged side do not use up the limit.
                if (joined.empty() || !ConvexIndices(pts, joined)) continue;
                joined = DropCollinear(pts, joined);
                if (joined.size() > max) continue;
                polys[i] = std::move(joined);
                polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(j));
                // Ends both scans and starts afresh, as the erase shifted the list and the grown
                // piece may now fit others. The L (0,0), (2,0), (2,1), (1,1), (1,2), (0,2) is cut
                // into four triangles, which merge into {0, 1, 2, 3} and {5, 0, 3, 4}; joining
                // those would leave a right turn at corner 3, so two pieces remain.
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
