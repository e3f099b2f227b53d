/*
 * Turns collider shapes given in local coordinates into Box2D fixtures on one body. The Add
 * methods share one path: the points go through the collider's placement into the body's frame,
 * the result is checked, and Attach creates the fixture and records it in the collider. A failed
 * check ends in Reject before any fixture is made, so one bad shape leaves the count and the
 * earlier fixtures as they were.
 */
#include "platform/physics/FixtureBuilder2D.h"

#include "platform/engine/Errors.h"
#include "platform/physics/Box2DConversions.h"
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Platform {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

FixtureBuilder2D::FixtureBuilder2D(Collider2D& c, b2Body& b) : collider(c), body(b) {}

// Scales first, then rotates, then translates; another order would skew or shift the shape. With
// scale (2, 1), a quarter turn and position (5, 0), local (1, 0) becomes (2, 0), then (0, 2), then
// (5, 2).
Vector2 FixtureBuilder2D::ToBody(Vector2 local) const {
    const Collider2D::Placement& p = collider.placement;
    Vector2 scaled{local.x * p.scale.x, local.y * p.scale.y};
    float c = std::cos(p.angle);
    float s = std::sin(p.angle);
    return p.position + Vector2{c * scaled.x - s * scaled.y, s * scaled.x + c * scaled.y};
}

// A circle must stay round under uneven scale, so the larger absolute factor counts: scale (2, -3)
// turns radius 0.5 into 1.5. The absolute value keeps a mirrored object from giving a negative
// length.
float FixtureBuilder2D::ScaleLength(float length) const {
    const Collider2D::Placement& p = collider.placement;
    return length * std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
}

void FixtureBuilder2D::Reject(const std::string& problem) const {
    Refuse(collider.Describe(), problem + " That shape was left out.");
}

void FixtureBuilder2D::Attach(const b2Shape& shape) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = collider.density;
    fd.friction = collider.GetFriction();
    fd.restitution = collider.GetBounciness();
    fd.isSensor = collider.isTrigger;
    // Stored as a raw address, so the collider must stay at this address for as long as the
    // fixture exists.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    // Box2D clones the shape here, which is why the callers can pass one from their own stack.
    collider.fixtures.push_back(body.CreateFixture(&fd));
    ++made;
}

void FixtureBuilder2D::AddCircle(Vector2 center, float radius) {
    float r = ScaleLength(radius);
    Vector2 c = ToBody(center);
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
    if (!(r > 0.0f) || !std::isfinite(r) || !Finite(c)) {
        Reject("a circle needs a finite radius above 0 after scaling, got " + std::to_string(r) + ".");
        return;
    }
    b2CircleShape shape;
    shape.m_p = ToB2(c);
    shape.m_radius = r;
    Attach(shape);
}

void FixtureBuilder2D::AddPolygon(const Vector2* points, int count) {
    if (count < 3 || count > MaxPolygonVertices) {
        Reject("a convex piece needs 3 to 8 points, got " + std::to_string(count) + ".");
        return;
    }
    b2Vec2 vertices[MaxPolygonVertices];
    for (int i = 0; i < count; ++i) {
        Vector2 v = ToBody(points[i]);
        if (!Finite(v)) {
            Reject("point " + std::to_string(i) + " is not a finite number.");
            return;
        }
        vertices[i] = ToB2(v);
    }
    // Converted back from the Box2D vectors so the check judges the very coordinates that Set
    // receives, not the unscaled input.
    Vector2 corners[MaxPolygonVertices];
    for (int i = 0; i < count; ++i) corners[i] = FromB2(vertices[i]);
    if (const Polygon2D::Check check = Polygon2D::CheckConvex(corners, count); !check) {
        Reject(check.flaw == Polygon2D::Check::Flaw::NotConvex
                   ? "the piece is not convex; pass concave outlines to PolygonCollider2D, which splits them."
                   : "after scaling, " + check.Describe());
        return;
    }
    b2PolygonShape shape;
    // Set builds a counter-clockwise hull itself, so a mirroring scale that flips the winding
    // needs no reordering here.
    shape.Set(vertices, count);
    Attach(shape);
}

void FixtureBuilder2D::AddChain(const Vector2* points, int count, bool loop, Vector2 prevVertex, Vector2 nextVertex) {
    int needed = loop ? 3 : 2;
    if (count < needed) {
        Reject(std::string(loop ? "a closed chain" : "an open chain") + " needs at least " + std::to_string(needed) +
               " points, got " + std::to_string(count) + ".");
        return;
    }
    std::vector<b2Vec2> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Vector2 v = ToBody(points[i]);
        if (!Finite(v)) {
            Reject("point " + std::to_string(i) + " is not a finite number.");
            return;
        }
        vertices[static_cast<std::size_t>(i)] = ToB2(v);
    }
    std::vector<Vector2> corners(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        corners[static_cast<std::size_t>(i)] = FromB2(vertices[static_cast<std::size_t>(i)]);
    if (const Polygon2D::Check check = Polygon2D::CheckPath(corners, loop); !check) {
        Reject("after scaling, " + check.Describe());
        return;
    }
    b2ChainShape shape;
    if (loop) {
        // Box2D joins the last point to the first and takes the neighbouring vertices from the
        // loop, so prevVertex and nextVertex go unused.
        shape.CreateLoop(vertices.data(), count);
    } else {
        // The ghost vertices need the same transform as the points, or the chain's ends would be
        // smoothed against positions in another frame.
        Vector2 prev = ToBody(prevVertex);
        Vector2 next = ToBody(nextVertex);
        if (!Finite(prev) || !Finite(next)) {
            Reject("the ghost vertices are not finite numbers.");
            return;
        }
        shape.CreateChain(vertices.data(), count, ToB2(prev), ToB2(next));
    }
    Attach(shape);
}

}  // namespace Platform
