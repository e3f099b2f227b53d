/*
 * Resolves the road layer by name; the mask needs the index initialised first.
 */
#include "game/levels/GameLayers.h"

#include "platform/engine/Layers.h"

namespace Velomire {

const int GameLayers::RoadLayer = Platform::Layers::NameToLayer(RoadLayerName);
const int GameLayers::RoadLayerMask = static_cast<int>(Platform::Layers::Mask(RoadLayer));

}  // namespace Velomire
