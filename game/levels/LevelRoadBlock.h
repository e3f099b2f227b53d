#pragma once

#include "framework/pool/PoolableElement.h"

#include <vector>

namespace Platform {
class Transform;
}

namespace Velomire {

/// A pooled piece of track. Each block type is its own subclass (LevelRoadBlock1 to 18) so that
/// each type gets its own pool; the generator chains blocks end to start.
class LevelRoadBlock : public Quarnix::Pool::PoolableElement {
public:
    /// Where the block favours a wheel size, in block-local x (before the block's scale).
    struct SizeHint {
        /// Start of the zone, block-local x in metres.
        float from = 0.0f;
        /// End of the zone, block-local x in metres; above `from`.
        float to = 0.0f;
        /// The favoured wheel scale: 0 small ... 1 big.
        float scale = 0.0f;
    };

    /// How a stretch that asks for a size is drawn (see RoadLook).
    enum class Marking { Deck, Ceiling, Gap, Slow };

    /// A stretch drawn as asking for a size, in block-local x like SizeHint.
    struct MarkedStretch {
        Marking kind = Marking::Deck;
        float from = 0.0f;
        float to = 0.0f;
        /// The wheel scale that suits it: 1 big, 0 small, -1 where neither size escapes it.
        float scale = -1.0f;
    };

    /// Marker child at the block's end: the next block starts at its world position.
    Platform::Transform* endPosition = nullptr;
    /// Zones where one wheel size pays off, in increasing x, as a good player reads the road.
    std::vector<SizeHint> sizeHints;
    /// The stretches drawn as asking for a size (decks, ceilings, gaps, slowing patches), in
    /// increasing x.
    std::vector<MarkedStretch> markedStretches;

    /// The block number this type stands for in Level::blocks (1 to 18).
    virtual int GetBlockNumber() const = 0;
    const std::vector<SizeHint>& GetSizeHints() const { return sizeHints; }
    const std::vector<MarkedStretch>& GetMarkedStretches() const { return markedStretches; }

    /// Places the coins of every spawner in the block, now that the block stands where it is used.
    void OnRetrieved() override;
};

}  // namespace Velomire
