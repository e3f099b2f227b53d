#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 1: its own type, so it has its own pool.
class LevelRoadBlock1 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 1; }
};

}  // namespace Velomire
