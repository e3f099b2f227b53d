/*
 * Saves the pose of the block's loose pieces at creation and, on each hand-out, clears their
 * velocity before restoring that pose; without a RagdollRestore it does neither.
 */
#include "game/levels/LevelRoadBlock16.h"

#include "framework/utils/RagdollRestore.h"

namespace Velomire {

void LevelRoadBlock16::OnCreate() {
    LevelRoadBlock::OnCreate();
    if (auto* restore = GetComponent<Quarnix::Utils::RagdollRestore>()) restore->Save();
}

void LevelRoadBlock16::OnRetrieved() {
    LevelRoadBlock::OnRetrieved();
    if (auto* restore = GetComponent<Quarnix::Utils::RagdollRestore>()) {
        restore->ResetVelocity();
        restore->Restore();
    }
}

}  // namespace Velomire
