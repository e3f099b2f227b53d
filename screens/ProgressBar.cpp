/*
 * Rewrites the level numbers and restarts the slide on each enable, then moves both markers with
 * the race on each update.
 */
#include "screens/ProgressBar.h"

#include "game/levels/LevelsManager.h"
#include "game/race/ProgressManager.h"

#include "platform/ui/Text.h"

#include <string>

namespace Velomire::UI {

void ProgressBar::OnEnable() {
    const int level = LevelsManager::GetLevel();
    currentLevelText->SetText(std::to_string(level));
    nextLevelText->SetText(std::to_string(level + 1));
    SetAnchoredPositionY(SlideFromY);
    Sequence({MoveAnchoredY(SlideToY, SlideTime).SetEase(Platform::Ease::OutBack)});
}

void ProgressBar::OnUpdate() {
    // With offset -300 and width 600, progress 0.25 gives -300 + 150 = -150.
    playerProgressMarker->SetAnchoredPositionX(startOffset + progressWidth * ProgressManager::GetPlayerProgress());
    opponentProgressMarker->SetAnchoredPositionX(startOffset + progressWidth * ProgressManager::GetOpponentProgress());
}

}  // namespace Velomire::UI
