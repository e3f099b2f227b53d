#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 8: its own type, so it has its own pool.
class LevelRoadBlock8 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 8; }
};

}  // namespace Velomire
