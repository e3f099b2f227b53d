#pragma once

#include "platform/engine/Polygon2D.h"
#include "platform/engine/Vector2.h"

#include <string>

class b2Body;
class b2Shape;

namespace Platform {

class Collider2D;

/// Turns a collider's shapes, given in its object's local frame, into Box2D fixtures on the body the
/// collider sits on. Only the physics sources use it; each Add call validates the finished shape and
/// logs one error naming the collider instead of handing Box2D a shape it would reject.
class FixtureBuilder2D {
public:
    /// Box2D's limit on the vertices of one convex polygon.
    static constexpr int MaxPolygonVertices = Polygon2D::MaxConvexVertices;
    /// Every edge of a chain or polygon, once scaled, is longer than this, world units (5 mm).
    static constexpr float MinEdgeLength = Polygon2D::MinEdgeLength;

    FixtureBuilder2D(Collider2D& collider, b2Body& body);

    /// A circle of `radius` (before scale) around `center`.
    void AddCircle(Vector2 center, float radius);
    /// A convex polygon of 3 to 8 points in either winding.
    void AddPolygon(const Vector2* points, int count);
    /// A one-sided chain: open with ghost vertices before the first and after the last point, or a loop.
    void AddChain(const Vector2* points, int count, bool loop, Vector2 prevVertex, Vector2 nextVertex);

    /// Logs that a shape of the collider was left out and why (a full sentence).
    void Reject(const std::string& problem) const;
    /// Fixtures made so far.
    int GetFixtureCount() const { return made; }

private:
    Vector2 ToBody(Vector2 local) const;
    /// Makes one fixture of `shape` with the collider's material, density and trigger flag.
    void Attach(const b2Shape& shape);
    float ScaleLength(float length) const;

    Collider2D& collider;
    b2Body& body;
    int made = 0;
};

}  // namespace Platform
