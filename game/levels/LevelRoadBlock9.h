#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 9: its own type, so it has its own pool.
class LevelRoadBlock9 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 9; }
};

}  // namespace Velomire
