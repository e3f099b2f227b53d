#pragma once

#include "screens/ResultScreen.h"

namespace Velomire::UI {

/// The result screen after a won race, shown by GamePostSucceed.
class Success : public ResultScreen {
public:
    Success();

    /// The title label.
    Quarnix::UI::BaseText* successText = nullptr;
    /// Under the coin line: "WIN BONUS x2" pops in while the count climbs from the coins the tile
    /// paid to the coins with the bonus. Optional; without it the line shows the total at once.
    Quarnix::UI::BaseText* bonusText = nullptr;

    /// Seconds after the end of showing at which the bonus label pops in and the count starts climbing.
    static constexpr float BonusDelay = 0.8f;
    /// Seconds the count takes to climb to the total.
    static constexpr float BonusCountTime = 0.6f;

protected:
    Quarnix::UI::BaseText* Title() const override { return successText; }
    void OnStartShowing() override;
    void OnFinishShowing() override;

private:
    void ShowCount(float coins);

    /// The count the coin line shows while it climbs.
    float shownCoins = 0.0f;
};

}  // namespace Velomire::UI
