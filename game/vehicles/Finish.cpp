/*
 * Lays the coin tiles end to end along local x at creation, then moves the zone on each PostReset,
 * the tiles following as children. Offset, rotation, template and prize are read only while the
 * row is built, so they must be set before creation.
 */
#include "game/vehicles/Finish.h"

#include "game/levels/GenerationManager.h"
#include "game/vehicles/FinishCoinCollectTile.h"

#include "framework/events/Events.h"

#include "platform/engine/Color.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <limits>

namespace Velomire {

using Quarnix::Callback;
using Quarnix::Events;

void Finish::OnCreate() {
    SpawnCoinCollectTiles();
    Events::PostReset += Callback<>::Bind<&Finish::OnPostReset>(this);
}

// Must mirror the subscription in OnCreate, or the event would keep a callback bound to a
// destroyed object.
void Finish::OnDestroy() { Events::PostReset -= Callback<>::Bind<&Finish::OnPostReset>(this); }

void Finish::SpawnCoinCollectTiles() {
    if (!coinCollectPrefab) {
        Platform::Refuse("Finish on '" + GetObject().GetName() + "'", "it has no tile template; it has no coin tiles.");
        return;
    }
    tiles.reserve(TilesCount);
    float x = offset.x;
    for (int k = 0; k < TilesCount; ++k) {
        Platform::SceneObject& object = GetScene().Instantiate(*coinCollectPrefab, &GetObject());
        FinishCoinCollectTile* tile = object.GetComponent<FinishCoinCollectTile>();
        if (!tile) {
            Platform::Refuse(
                "Finish on '" + GetObject().GetName() + "'",
                "the tile template '" + coinCollectPrefab->GetName() + "' has no FinishCoinCollectTile on its root.");
            // The faulty copy is removed and the row abandoned; the prize then keeps its own
            // position.
            GetScene().Destroy(object);
            return;
        }
        object.GetTransform().SetLocalPosition({x, offset.y, offset.z});
        object.GetTransform().SetLocalEulerAngles(localRotation);
        float length = tile->GetLength();
        // Runs from 600 on the first tile to 600 + 50 × 20 = 1600 on the last.
        tile->SetCoinsCount(600 + 50 * k);
        // Blends from green towards red; the last factor is 20/21, about 0.95, so pure red is not
        // reached.
        tile->SetColor(Platform::Color::Lerp(Platform::Color(0.0f, 1.0f, 0.0f, 1.0f),
                                             Platform::Color(1.0f, 0.0f, 0.0f, 1.0f),
                                             static_cast<float>(k) / static_cast<float>(TilesCount)));
        tiles.push_back(tile);
        x += length;
    }
    if (finishPrize) finishPrize->SetLocalPosition({x, offset.y, offset.z});
}

FinishCoinCollectTile* Finish::FindTileNearest(float worldX) const {
    FinishCoinCollectTile* best = nullptr;
    float bestGap = std::numeric_limits<float>::infinity();
    for (FinishCoinCollectTile* tile : tiles) {
        if (!tile->renderer) continue;
        Platform::Bounds bounds = tile->renderer->GetBounds();
        // Zero inside the tile's extent, otherwise the distance to its nearer edge: for a tile
        // from 10 to 12, x = 15 gives 3.
        float gap = std::max({bounds.GetMin().x - worldX, worldX - bounds.GetMax().x, 0.0f});
        // The strict comparison keeps the earlier tile when two gaps are equal, as on a shared
        // edge.
        if (gap < bestGap) {
            bestGap = gap;
            best = tile;
        }
    }
    return best;
}

void Finish::OnPostReset() { GetTransform().SetPosition(GenerationManager::GetFinishPosition()); }

}  // namespace Velomire
