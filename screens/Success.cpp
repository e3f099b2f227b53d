/*
 * Replays a win's coin bonus on the result screen: the coin line first drops back to the amount
 * before the multiplier, then climbs to the total while the bonus label pops in.
 */
#include "screens/Success.h"

#include "screens/TextWithImage.h"

#include "game/economy/CoinsManager.h"

#include "framework/events/Events.h"
#include "framework/ui/BaseText.h"

#include "platform/tween/TweenEngine.h"

#include <cmath>
#include <string>

namespace Velomire::UI {

using Quarnix::Events;

Success::Success() : ResultScreen(Events::GamePostSucceed) {}

void Success::OnStartShowing() {
    ResultScreen::OnStartShowing();
    // Scaled to nothing on every showing, so a label left over from an earlier win cannot appear,
    // and it stays hidden when no bonus follows.
    if (bonusText) bonusText->SetScale(0.0f);
}

void Success::OnFinishShowing() {
    ResultScreen::OnFinishShowing();
    // The win multiplied the level's coins just before this screen was asked for: the line first
    // shows what the tile paid, then the bonus is added before the player's eyes.
    const int multiplier = CoinsManager::GetCoinsMultiplierOnLevel();
    const int total = CoinsManager::GetCoinsCountOnLevel();
    if (!bonusText || !coinsCountText || multiplier <= 1 || total <= 0) return;
    const int paid = total / multiplier;
    ShowCount(static_cast<float>(paid));
    bonusText->SetText("WIN BONUS x" + std::to_string(multiplier));
    bonusText->Sequence({bonusText->Delay(BonusDelay), bonusText->Scale(1.0f, 0.3f).SetEase(Platform::Ease::OutBack)});
    // The tween reads its starting value through this pointer, so the field is set first;
    // otherwise the climb would begin at the previous win's total. With 30 coins and a multiplier
    // of 2 it runs from 15 to 30.
    float* shown = &shownCoins;
    *shown = static_cast<float>(paid);
    Sequence({Delay(BonusDelay), Tweens().To([shown] { return *shown; },
                                             [this, shown](float value) {
                                                 *shown = value;
                                                 ShowCount(value);
                                             },
                                             static_cast<float>(total), BonusCountTime)});
}

// Rounds to the nearest whole coin, so 22.4 shows as x22 and 22.6 as x23.
void Success::ShowCount(float coins) {
    coinsCountText->SetText("x" + std::to_string(static_cast<int>(std::lround(coins))));
}

}  // namespace Velomire::UI
