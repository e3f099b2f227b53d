#pragma once

#include "platform/physics/Collider2D.h"

#include <optional>
#include <vector>

namespace Platform {

/// A road surface as a line of edges. Box2D chains are one-sided: only the side to the RIGHT of the
/// direction in which the points run is solid, so a road surface must list its points from RIGHT TO
/// LEFT (its normal then points up); listed left to right, wheels fall through it from above. A
/// mirroring scale (negative x or y) swaps the solid side.
///
/// Separate chains meet without bumps when each has ghost vertices: the point just before its first
/// and just after its last, as the neighbouring road would continue. Unset ghost vertices continue the
/// end edges straight on for one unit, which is right for the flat, level ends road blocks have.
/// A loop closes on itself and needs no ghost vertices. Every edge must be longer than 5 mm.
class ChainCollider2D : public Collider2D {
public:
    struct Def {
        Collider2D::Def collider;
        /// Vertices in the object's local frame, world units before scale (offset added).
        std::vector<Vector2> points;
        /// Closes the chain into a loop.
        bool loop = false;
        /// Ghost vertex before points.front(), local frame; unset: one unit back along the first edge.
        std::optional<Vector2> prevVertex;
        /// Ghost vertex after points.back(), local frame; unset: one unit on along the last edge.
        std::optional<Vector2> nextVertex;
    };

    ChainCollider2D();
    explicit ChainCollider2D(Def def);

    /// The vertices, local frame before offset.
    const std::vector<Vector2>& GetPoints() const { return points; }
    /// The chain closes on itself.
    bool IsLoop() const { return loop; }
    /// Replaces the vertices; rebuilds the shape.
    void SetPoints(std::vector<Vector2> value, bool closeLoop = false);
    /// Sets both ghost vertices (local frame); rebuilds the shape.
    void SetGhostVertices(Vector2 prev, Vector2 next);
    /// Goes back to the straight-on ghost vertices; rebuilds the shape.
    void ClearGhostVertices();
    /// The ghost vertex before the first point in use (local frame, offset included).
    Vector2 GetPrevVertex() const;
    /// The ghost vertex after the last point in use (local frame, offset included).
    Vector2 GetNextVertex() const;

protected:
    void BuildShapes(FixtureBuilder2D& builder) const override;
    const char* KindName() const override { return "ChainCollider2D"; }

private:
    std::vector<Vector2> points;
    bool loop;
    std::optional<Vector2> prevVertex;
    std::optional<Vector2> nextVertex;
};

}  // namespace Platform
