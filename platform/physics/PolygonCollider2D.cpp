/*
 * Keeps a list of outlines and turns them into convex Box2D polygons. The setters swap the stored
 * points and then call ShapeChanged; BuildShapes later reads them and feeds the builder. Nothing
 * is checked when outlines are set, so a bad one is reported only while building.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Polygon2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/FixtureBuilder2D.h"

#include <string>

namespace Platform {

PolygonCollider2D::PolygonCollider2D() : PolygonCollider2D(Def{}) {}

PolygonCollider2D::PolygonCollider2D(Def def) : Collider2D(def.collider), paths(std::move(def.paths)) {}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    // Shared empty outline, so a refused index still yields a reference that outlives the call.
    static const std::vector<Vector2> none;
    if (index < 0 || index >= GetPathCount()) {
        Refuse(Describe(),
               "there is no path " + std::to_string(index) + "; it has " + std::to_string(GetPathCount()) + ".");
        return none;
    }
    return paths[static_cast<std::size_t>(index)];
}

void PolygonCollider2D::SetPath(std::vector<Vector2> points) {
    paths.clear();
    paths.push_back(std::move(points));
    ShapeChanged();
}

void PolygonCollider2D::SetPaths(std::vector<std::vector<Vector2>> value) {
    paths = std::move(value);
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(FixtureBuilder2D& builder) const {
    std::vector<std::vector<Vector2>> pieces;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Works on a copy: shifting the stored points would add the offset again at each rebuild.
        std::vector<Vector2> outline = paths[i];
        for (Vector2& p : outline) p += GetOffset();
        pieces.clear();
        std::string error;
        if (!Polygon2D::Decompose(outline, Polygon2D::MaxConvexVertices, pieces, error)) {
            builder.Reject("path " + std::to_string(i) + ": " + error);
            // One bad outline is rejected by its index; the others still become shapes.
            continue;
        }
        for (const std::vector<Vector2>& piece : pieces) {
            builder.AddPolygon(piece.data(), static_cast<int>(piece.size()));
        }
    }
}

}  // namespace Platform
