#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 15: its own type, so it has its own pool.
class LevelRoadBlock15 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 15; }
};

}  // namespace Velomire
