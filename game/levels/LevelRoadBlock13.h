#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 13: its own type, so it has its own pool.
class LevelRoadBlock13 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 13; }
};

}  // namespace Velomire
