#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 11: its own type, so it has its own pool.
class LevelRoadBlock11 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 11; }
};

}  // namespace Velomire
