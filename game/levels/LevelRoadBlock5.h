#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 5: its own type, so it has its own pool.
class LevelRoadBlock5 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 5; }
};

}  // namespace Velomire
