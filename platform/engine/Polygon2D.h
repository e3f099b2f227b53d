#pragma once

#include "platform/engine/Vector2.h"

#include <string>
#include <vector>

namespace Platform {

/// Outline geometry in the x/y plane with one set of tolerances, shared by the content checks and
/// by everything that turns outlines into meshes and Box2D shapes: an outline the checks pass is
/// one every builder takes.
class Polygon2D {
public:
    /// Every edge must be longer than this, metres (5 mm): Box2D welds closer vertices.
    static constexpr float MinEdgeLength = 0.005f;
    /// The largest coordinate an outline may use, metres. Up to here a float still resolves about
    /// a millimetre, so the 5 mm edge rule keeps its meaning; beyond, products overflow.
    static constexpr float MaxCoordinate = 10000.0f;
    /// An outline must enclose more than this, square metres.
    static constexpr float MinArea = 1e-6f;
    /// The most corners one convex piece may have: Box2D's limit.
    static constexpr int MaxConvexVertices = 8;

    /// What is wrong with an outline, and where.
    struct Check {
        enum class Flaw { None, TooFewPoints, NotFinite, TooFar, ShortEdge, Crossing, NoArea, NotConvex, TooMany };
        Flaw flaw = Flaw::None;
        /// The point (TooFar, NotFinite), the edge's end point (ShortEdge) or the first edge (Crossing).
        int index = -1;
        /// The second edge of a crossing.
        int other = -1;
        /// The offending value: the coordinate, the edge's length, the count or the area.
        float value = 0.0f;

        explicit operator bool() const { return flaw == Flaw::None; }
        /// One sentence, such as "edge 2 is 0.003 m long; every edge must be longer than 5 mm."
        std::string Describe() const;
    };

    Polygon2D() = delete;

    /// An open path (a road surface or a chain): at least 2 points, finite, within MaxCoordinate,
    /// every edge longer than MinEdgeLength. `closed` also checks the edge back to the start.
    static Check CheckPath(const std::vector<Vector2>& points, bool closed = false);
    /// A closed simple polygon in either winding, not closed by a repeated first point: a path
    /// check with the closing edge, no two edges meeting except neighbours at their shared
    /// corner, and more than MinArea inside.
    static Check CheckOutline(const std::vector<Vector2>& points);
    /// A piece Box2D takes as one polygon: 3 to MaxConvexVertices corners, every edge longer than
    /// MinEdgeLength, every corner turning the same way, more than MinArea inside.
    static Check CheckConvex(const Vector2* points, int count);
    /// CheckOutline, then whether the outline splits into convex pieces that each pass
    /// CheckConvex and cuts into triangles for drawing; `why` says what failed.
    static bool CheckBuildable(const std::vector<Vector2>& outline, std::string& why);

    static float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
    /// Signed area, positive for counter-clockwise outlines, square metres; summed in double.
    static double SignedArea(const std::vector<Vector2>& outline);
    /// Whether segments ab and cd share any point (touching counts).
    static bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d);
    /// Every corner turns the same way (corners on a straight line allowed).
    static bool IsConvex(const std::vector<Vector2>& outline);

    /// Cuts a counter-clockwise simple polygon into triangles (index triples into it). Corners on
    /// a straight line add no area and no triangle. False when no ear is found, which a polygon
    /// passing CheckOutline never causes.
    static bool Triangulate(const std::vector<Vector2>& counterClockwise, std::vector<int>& triangles);
    /// Appends the convex pieces of `outline` (either winding) to `pieces`, each counter-clockwise
    /// with at most `maxVertices` corners. On a bad outline returns false with a full-sentence
    /// reason in `error`.
    static bool Decompose(const std::vector<Vector2>& outline, int maxVertices,
                          std::vector<std::vector<Vector2>>& pieces, std::string& error);
};

}  // namespace Platform
