#pragma once

#include "platform/engine/Vector2.h"
#include "platform/render/Mesh.h"

#include <string>
#include <vector>

namespace Platform {

/// Builds the meshes the game draws: road-block profiles extruded in depth and simple primitives.
/// Every result faces outwards (see Mesh for the winding) and has its front, the side a side-view
/// camera at negative z sees, facing −z. Bad input yields an empty mesh and one error line naming it.
class MeshBuilder {
public:
    /// A 2D outline in the x/y plane pushed back along +z.
    struct ExtrusionDef {
        /// Name given to the mesh, e.g. "Block 7".
        std::string name = "Extrusion";
        /// Corners in metres. Closed: a simple polygon, either winding. Open: the road surface, from
        /// one end to the other (either direction), at least 2 points.
        std::vector<Vector2> outline;
        /// Closed outlines fill the polygon; open ones fill down to `floorY`.
        bool closed = true;
        /// How far the top strip reaches back along +z, metres (front at z = 0). Usually 1 to 3.
        float depth = 1.0f;
        /// Open outlines only: the y the front face reaches down to; must lie below every point.
        float floorY = -1.0f;
    };

    /// Submesh 0 is the front face at z = 0 (facing −z), submesh 1 the top strip from z = 0 to
    /// z = depth. Closed outline of n corners: n − 2 front triangles (fewer when corners lie on a
    /// straight line, as they add no area) and 2 strip triangles for every edge that does not face
    /// down (the surface and the walls a camera above the road sees). Open outline of n points: the
    /// polygon closed through the floor gives n front triangles, and every surface segment gets a
    /// strip facing away from the floor.
    static Mesh ExtrudeProfile(const ExtrusionDef& def);

    /// An axis-aligned box centred on the origin, `size` metres across; 24 vertices, 12 triangles.
    static Mesh Box(Vector3 size, std::string name = "Box");
    /// A flat disc of `radius` metres at z = 0 facing −z, with `segments` rim points (3 to 1024).
    static Mesh Disc(float radius, int segments, std::string name = "Disc");
    /// A solid cylinder around the z axis, from z = −depth / 2 to depth / 2: two caps and the side.
    static Mesh Cylinder(float radius, float depth, int segments, std::string name = "Cylinder");
    /// A hollow ring around the z axis (a tire): front and back annuli, outer and inner walls.
    /// Rings with the same `segments` share their topology, so one can be another's blend target.
    static Mesh Ring(float outerRadius, float innerRadius, float depth, int segments, std::string name = "Ring");
};

}  // namespace Platform
