#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 12: its own type, so it has its own pool.
class LevelRoadBlock12 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 12; }
};

}  // namespace Velomire
