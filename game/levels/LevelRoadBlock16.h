#pragma once

#include "game/levels/LevelRoadBlock.h"

namespace Velomire {

/// Road block number 16, with loose physics pieces: its RagdollRestore (on the same object) saves
/// their pose when the block is made, and every hand-out puts them back in that pose, at rest.
class LevelRoadBlock16 final : public LevelRoadBlock {
public:
    int GetBlockNumber() const override { return 16; }
    void OnRetrieved() override;

protected:
    void OnCreate() override;
};

}  // namespace Velomire
