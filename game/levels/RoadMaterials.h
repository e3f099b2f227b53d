#pragma once

#include "platform/engine/DataAsset.h"

#include <memory>

namespace Platform {
class Material;
}

namespace Velomire {

/// Where the road's drawn front face stands, metres along z: in front of the player's lane
/// (z = 0), so both wheels are seen standing on the road rather than cut off by its face.
inline constexpr float RoadDrawFront = -0.8f;
/// How deep the drawn road reaches behind its front face, metres: past the opponent's lane (z = 1).
inline constexpr float RoadDrawDepth = 2.8f;

/// How deep a stretch that asks for a size is drawn, metres: past the rest of the road, so that in
/// the race framing its far edge (z = 6) comes into the picture about 47 m ahead of the wheel, over
/// 1.5 s at top speed, while the road's own back edge shows only some 30 m ahead.
inline constexpr float RoadMarkedDepth = 6.8f;

/// The shared materials every road block is drawn with. RegisterContentKinds adds one instance to
/// the resources; the colour schemes write "_Color" into the two road materials.
class RoadMaterials : public Platform::DataAsset {
public:
    RoadMaterials();

    /// Front faces of the road and of solids.
    std::shared_ptr<Platform::Material> road01;
    /// Top strips of the road and of solids.
    std::shared_ptr<Platform::Material> road02;
    /// Stretches that ask for a wheel size, whose meshes carry their own colours; white, and no
    /// colour scheme writes it.
    std::shared_ptr<Platform::Material> marked;
    /// Loose pieces.
    std::shared_ptr<Platform::Material> pieces;
};

}  // namespace Velomire
