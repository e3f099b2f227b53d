#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 2: its own type, so it has its own pool.
class LevelRoadBlock2 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 2; }
};

}  // namespace Velomire
