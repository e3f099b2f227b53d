#pragma once

#include "game/levels/RoadBlockPlan.h"
#include "game/levels/RoadSurfaceMesh.h"

#include <vector>

namespace Velomire {

/// Which stretches of a block ask for a wheel size, read from the block's own shapes and
/// triggers, so the drawn road can show them and the first race can point at them:
/// - a deck: raised road a big wheel rides (a bridge over a gully, a row of gust pads), the step up
///   onto it included;
/// - a ceiling: raised road with slowing triggers on top, which a small wheel slips under;
/// - a gap: the main road sinking away under a deck, the gully a small wheel falls into;
/// - a slowing patch: the main road inside a trigger that slows a wheel.
class RoadLook {
public:
    using Kind = LevelRoadBlock::Marking;

    /// Wheel scale a stretch asks for when it asks for none in particular (a lone slowing patch).
    static constexpr float NoScale = -1.0f;

    struct Stretch {
        Kind kind = Kind::Deck;
        /// Block-local x where the stretch starts and ends, metres; `from` < `to`.
        float from = 0.0f;
        float to = 0.0f;
        /// The road surface (index into RoadBlockPlan::road) the stretch is drawn on.
        int surface = 0;
        /// The wheel scale that suits it: 1 big, 0 small, NoScale for either.
        float scale = NoScale;
    };

    RoadLook() = delete;

    /// The block's marked stretches, ordered by `from` (ties by surface).
    static std::vector<Stretch> Find(const RoadBlockPlan& plan);
    /// How a stretch of the kind is drawn, the same under every colour scheme: decks in golden
    /// planks over timber, ceilings red and white like a height barrier, gaps and slowing patches
    /// in dark mud.
    static const RoadSurfaceMesh::Paint& PaintFor(Kind kind);
    /// The height of an x-monotonic surface at `x`, clamped to its ends.
    static float HeightAt(const RoadBlockPlan::Surface& surface, float x);
};

}  // namespace Velomire
