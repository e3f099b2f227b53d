#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 4: its own type, so it has its own pool.
class LevelRoadBlock4 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 4; }
};

}  // namespace Velomire
