#pragma once

#include "platform/engine/Vector2.h"
#include "platform/render/Mesh.h"

#include <string>
#include <vector>

namespace Velomire {

/// The drawn road: an open surface profile extruded in depth like MeshBuilder::ExtrudeProfile
/// (submesh 0 the front face at z = 0 facing −z, submesh 1 the top strip back to z = depth), but
/// dressed for the eye with vertex colours the materials multiply: the top strip in mown stripes
/// across the road (which stream past at speed), a dark grass lip hanging over the front edge,
/// and the front face in strata of earth that follow the surface down to the floor. Long
/// stretches are cut into short pieces, which also keeps each triangle's screen box small.
class RoadSurfaceMesh {
public:
    /// Length of one mown stripe along the road, metres.
    static constexpr float StripeLength = 1.5f;
    /// How far the grass lip hangs down the front face, metres.
    static constexpr float LipDepth = 0.16f;

    RoadSurfaceMesh() = delete;

    /// True when the outline can be dressed: at least 2 points whose x never turns back (vertical
    /// steps allowed), all above `floorY`. Others are drawn plain by MeshBuilder::ExtrudeProfile.
    static bool CanDress(const std::vector<Platform::Vector2>& outline, float floorY);
    /// The dressed mesh; call only for outlines CanDress accepts.
    static Platform::Mesh Build(const std::vector<Platform::Vector2>& outline, float floorY, float depth,
                                std::string name);
};

}  // namespace Velomire
