/*
 * Runs the same cycle as block 16: save the pose after the base OnCreate, then reset velocity and
 * restore it after the base OnRetrieved.
 */
#include "game/levels/LevelRoadBlock17.h"

#include "framework/utils/RagdollRestore.h"

namespace Velomire {

void LevelRoadBlock17::OnCreate() {
    LevelRoadBlock::OnCreate();
    if (auto* restore = GetComponent<Quarnix::Utils::RagdollRestore>()) restore->Save();
}

void LevelRoadBlock17::OnRetrieved() {
    LevelRoadBlock::OnRetrieved();
    if (auto* restore = GetComponent<Quarnix::Utils::RagdollRestore>()) {
        restore->ResetVelocity();
        restore->Restore();
    }
}

}  // namespace Velomire
