#pragma once

#include "platform/engine/Color.h"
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

    /// The look of a marked stretch. Its colours are the vertex colours themselves, for a white
    /// material: a marked stretch keeps its look under every colour scheme.
    struct Paint {
        /// Length of one stripe (a plank, a band) across the top, metres.
        float stripeLength = 1.0f;
        /// The top's stripes, by turns.
        Platform::Color top[2];
        /// The edge hanging over the front face, LipDepth deep.
        Platform::Color lip;
        /// Length of one panel of the front face, metres.
        float facePiece = 1.0f;
        /// The front face's panels, by turns.
        Platform::Color face[2];
    };

    /// A stretch of a surface's top strip drawn with `paint` (a gully floor, a slowing patch).
    struct TopMark {
        /// Outline x where the stretch starts and ends, metres.
        float from = 0.0f;
        float to = 0.0f;
        const Paint* paint = nullptr;
        /// How far back its top reaches, metres; it may reach past the rest of the road.
        float depth = 0.0f;
    };

    RoadSurfaceMesh() = delete;

    /// True when the outline can be dressed: at least 2 points whose x never turns back (vertical
    /// steps allowed), all above `floorY`. Others are drawn plain by MeshBuilder::ExtrudeProfile.
    static bool CanDress(const std::vector<Platform::Vector2>& outline, float floorY);
    /// The dressed mesh; call only for outlines CanDress accepts. With `marks`, their stretches of
    /// the top strip go into a third submesh in their own paint, for a white material.
    static Platform::Mesh Build(const std::vector<Platform::Vector2>& outline, float floorY, float depth,
                                std::string name, const std::vector<TopMark>& marks = {});
    /// The same shape drawn wholly in `paint` (submeshes 0 and 1 both for a white material): a
    /// raised piece of road that asks for a size. Call only for outlines CanDress accepts.
    static Platform::Mesh BuildPainted(const std::vector<Platform::Vector2>& outline, float floorY, float depth,
                                       std::string name, const Paint& paint);
};

}  // namespace Velomire
