#pragma once

#include "platform/engine/DataAsset.h"

#include <memory>

namespace Platform {
class Material;
}

namespace Velomire {

/// The shared materials every road block is drawn with. RegisterContentKinds adds one instance to
/// the resources; the colour schemes write "_Color" into the two road materials.
class RoadMaterials : public Platform::DataAsset {
public:
    RoadMaterials();

    /// Front faces of the road and of solids.
    std::shared_ptr<Platform::Material> road01;
    /// Top strips of the road and of solids.
    std::shared_ptr<Platform::Material> road02;
    /// Loose pieces.
    std::shared_ptr<Platform::Material> pieces;
};

}  // namespace Velomire
