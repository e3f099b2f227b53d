#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 10: its own type, so it has its own pool.
class LevelRoadBlock10 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 10; }
};

}  // namespace Velomire
