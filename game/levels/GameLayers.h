#pragma once

namespace Velomire {

/// The layer the road's solid parts sit on, resolved by name so the game and the engine cannot
/// drift apart.
class GameLayers {
public:
    GameLayers() = delete;

    static constexpr const char* RoadLayerName = "Road";
    /// Index of the "Road" layer. 8.
    static const int RoadLayer;
    /// Bit mask of the "Road" layer, for ray casts and contact filters.
    static const int RoadLayerMask;
};

}  // namespace Velomire
