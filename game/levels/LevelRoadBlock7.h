#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 7: its own type, so it has its own pool.
class LevelRoadBlock7 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 7; }
};

}  // namespace Velomire
