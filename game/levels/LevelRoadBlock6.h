#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 6: its own type, so it has its own pool.
class LevelRoadBlock6 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 6; }
};

}  // namespace Velomire
