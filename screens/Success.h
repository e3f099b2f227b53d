#pragma once

#include "framework/ui/CanvasElement.h"

namespace Quarnix::Core {
class Base;
}
namespace Quarnix::UI {
class BaseText;
class ButtonColor;
}  // namespace Quarnix::UI

namespace Velomire::UI {

class TextWithImage;

/// The result screen after a won race: dims the game, pops in the title and the coins earned on the
/// level ("x" and the count), then the next button, the only way on: it asks for a reset, which
/// brings the splash curtain and the next attempt. Hidden again by the reset's PreReset.
class Success : public Quarnix::UI::CanvasElement {
public:
    /// Dims the game; faded to half opacity.
    Quarnix::Core::Base* background = nullptr;
    /// The title label.
    Quarnix::UI::BaseText* successText = nullptr;
    /// Holder of the coin line; scaled in.
    Quarnix::Core::Base* infoHolder = nullptr;
    /// The coin line: icon, "x" and the count.
    TextWithImage* coinsCountText = nullptr;
    /// The next button; its click is bound to OnNextClick.
    Quarnix::UI::ButtonColor* nextButton = nullptr;
    /// Under the coin line: "WIN BONUS x2" pops in while the count climbs from the coins the tile
    /// paid to the coins with the bonus. Optional; without it the line shows the total at once.
    Quarnix::UI::BaseText* bonusText = nullptr;

    /// Seconds after the end of showing at which the bonus label pops in and the count starts climbing.
    static constexpr float BonusDelay = 0.8f;
    /// Seconds the count takes to climb to the total.
    static constexpr float BonusCountTime = 0.6f;

    /// GamePostSucceed shows, PreReset hides.
    void Subscribe() override;
    void Unsubscribe() override;

    /// Raises ResetAvailable, then RequestReset.
    void OnNextClick();

protected:
    void OnStartShowing() override;
    void OnFinishShowing() override;

private:
    void ShowCount(float coins);

    /// The count the coin line shows while it climbs.
    float shownCoins = 0.0f;
};

}  // namespace Velomire::UI
