#pragma once

#include "platform/physics/Collider2D.h"

#include <vector>

namespace Platform {

/// Solid outlines: road parts, ramps, loose pieces. Each path is a simple polygon (convex or not, any
/// winding, not closed by repeating its first point) in the object's local frame; outlines that are
/// concave or have more than 8 points are split into convex pieces when the shape is built.
class PolygonCollider2D : public Collider2D {
public:
    struct Def {
        Collider2D::Def collider;
        /// One outline per path, world units before scale (offset added to every point).
        std::vector<std::vector<Vector2>> paths;
    };

    PolygonCollider2D();
    explicit PolygonCollider2D(Def def);

    /// Number of outlines.
    int GetPathCount() const { return static_cast<int>(paths.size()); }
    /// The points of path `index` (0 to GetPathCount() - 1).
    const std::vector<Vector2>& GetPath(int index) const;
    /// Replaces every path with this one outline; rebuilds the shape.
    void SetPath(std::vector<Vector2> points);
    /// Replaces every path; rebuilds the shape.
    void SetPaths(std::vector<std::vector<Vector2>> value);

protected:
    void BuildShapes(FixtureBuilder2D& builder) const override;
    const char* KindName() const override { return "PolygonCollider2D"; }

private:
    std::vector<std::vector<Vector2>> paths;
};

}  // namespace Platform
