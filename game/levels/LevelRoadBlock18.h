#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 18: its own type, so it has its own pool.
class LevelRoadBlock18 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 18; }
};

}  // namespace Velomire
