#pragma once

#include "platform/engine/Vector2.h"

#include <string>
#include <vector>

namespace Platform {

/// Splits simple polygon outlines into convex pieces of at most a given number of vertices, for shapes
/// that Box2D can only take as convex polygons.
class ConvexDecomposition2D {
public:
    /// Appends the convex pieces of `outline` (a simple polygon in either winding, not closed by a
    /// repeated first point) to `pieces`, each counter-clockwise. On a bad outline (fewer than 3 points,
    /// no area, crossing edges) returns false with a full-sentence reason in `error`.
    static bool Decompose(const std::vector<Vector2>& outline, int maxVertices,
                          std::vector<std::vector<Vector2>>& pieces, std::string& error);
    /// Signed area: positive for counter-clockwise outlines, square world units.
    static float SignedArea(const std::vector<Vector2>& outline);
    /// Every corner turns the same way (collinear corners allowed).
    static bool IsConvex(const std::vector<Vector2>& outline);
};

}  // namespace Platform
