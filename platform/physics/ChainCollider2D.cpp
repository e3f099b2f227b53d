/*
 * Stores a line of points with optional ghost vertices and hands it to the fixture builder with
 * the offset applied. Each setter ends in ShapeChanged, even when the values are the same as
 * before.
 */
#include "platform/physics/ChainCollider2D.h"

#include "platform/physics/FixtureBuilder2D.h"

namespace Platform {

namespace {

/// One unit beyond `end`, continuing the edge from `inner` to `end`.
Vector2 StraightOn(Vector2 inner, Vector2 end) {
    // If the two points coincide, the direction is zero and the result is `end` itself.
    Vector2 d = (end - inner).Normalized();
    return end + d;
}

}  // namespace

ChainCollider2D::ChainCollider2D() : ChainCollider2D(Def{}) {}

ChainCollider2D::ChainCollider2D(Def def)
    : Collider2D(def.collider),
      points(std::move(def.points)),
      loop(def.loop),
      prevVertex(def.prevVertex),
      nextVertex(def.nextVertex) {}

void ChainCollider2D::SetPoints(std::vector<Vector2> value, bool closeLoop) {
    points = std::move(value);
    loop = closeLoop;
    ShapeChanged();
}

void ChainCollider2D::SetGhostVertices(Vector2 prev, Vector2 next) {
    prevVertex = prev;
    nextVertex = next;
    ShapeChanged();
}

void ChainCollider2D::ClearGhostVertices() {
    prevVertex.reset();
    nextVertex.reset();
    ShapeChanged();
}

Vector2 ChainCollider2D::GetPrevVertex() const {
    if (prevVertex) return *prevVertex + GetOffset();
    // With fewer than two points there is no edge to continue.
    if (points.size() < 2) return GetOffset();
    // The first edge is extended backwards: points starting (4, 0), (2, 0) give (5, 0) before the
    // offset.
    return StraightOn(points[1], points[0]) + GetOffset();
}

Vector2 ChainCollider2D::GetNextVertex() const {
    if (nextVertex) return *nextVertex + GetOffset();
    if (points.size() < 2) return GetOffset();
    return StraightOn(points[points.size() - 2], points.back()) + GetOffset();
}

void ChainCollider2D::BuildShapes(FixtureBuilder2D& builder) const {
    std::vector<Vector2> placed = points;
    // The offset goes onto a copy, so points stays free of it and rebuilding does not add it
    // twice. The ghost getters add it themselves.
    for (Vector2& p : placed) p += GetOffset();
    builder.AddChain(placed.data(), static_cast<int>(placed.size()), loop, GetPrevVertex(), GetNextVertex());
}

}  // namespace Platform
