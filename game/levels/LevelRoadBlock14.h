#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 14: its own type, so it has its own pool.
class LevelRoadBlock14 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 14; }
};

}  // namespace Velomire
