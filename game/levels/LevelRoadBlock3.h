#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 3: its own type, so it has its own pool.
class LevelRoadBlock3 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 3; }
};

}  // namespace Velomire
