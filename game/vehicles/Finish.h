#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

#include <memory>
#include <vector>

namespace Platform {
class Prefab;
class Transform;
}  // namespace Platform

namespace Velomire {

class FinishCoinCollectTile;

/// The finish zone past the end of the track: builds its row of coin tiles once, when created,
/// and moves to the end of the new track after every reset.
class Finish : public Platform::Component {
public:
    /// Number of coin tiles.
    static constexpr int TilesCount = 21;

    /// Local position of the first tile's origin, world units.
    Platform::Vector3 offset;
    /// Local rotation of every tile, Euler degrees.
    Platform::Vector3 localRotation;
    /// The template of one tile (its root carries a FinishCoinCollectTile).
    std::shared_ptr<Platform::Prefab> coinCollectPrefab;
    /// The prize object, placed right after the last tile.
    Platform::Transform* finishPrize = nullptr;
    /// On a win the coins of the level are multiplied by this (MultiplyCoinsCountOnLevel); 1 for
    /// no bonus.
    int winCoinsMultiplier = 1;

    /// The tiles, nearest the finish line first; empty before creation.
    const std::vector<FinishCoinCollectTile*>& GetTiles() const { return tiles; }
    /// The tile whose rendered extent holds world x, else the one nearest to it; nullptr without tiles.
    FinishCoinCollectTile* FindTileNearest(float worldX) const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SpawnCoinCollectTiles();
    void OnPostReset();

    std::vector<FinishCoinCollectTile*> tiles;
};

}  // namespace Velomire
