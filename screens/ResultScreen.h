#pragma once

#include "screens/ResultScreenAnimation.h"

#include "framework/events/Event.h"
#include "framework/ui/CanvasElement.h"

namespace Velomire::UI {

/// What the result screens share: it dims the game, pops in the title and the coins earned on the
/// level ("x" and the count), then the next button, the only way on: it asks for a reset, which
/// brings the splash curtain and the next attempt. Shown by the event a screen names, hidden again
/// by the reset's PreReset.
class ResultScreen : public Quarnix::UI::CanvasElement {
public:
    /// Dims the game; faded to half opacity.
    Quarnix::Core::Base* background = nullptr;
    /// Holder of the coin line; scaled in.
    Quarnix::Core::Base* infoHolder = nullptr;
    /// The coin line: icon, "x" and the count.
    TextWithImage* coinsCountText = nullptr;
    /// The next button; its click is bound to OnNextClick.
    Quarnix::UI::ButtonColor* nextButton = nullptr;

    /// The screen's event shows, PreReset hides.
    void Subscribe() override;
    void Unsubscribe() override;

    /// Raises ResetAvailable, then RequestReset.
    void OnNextClick();

protected:
    /// `shownBy` is the game's event after which this screen comes up; it lives for the program.
    explicit ResultScreen(Quarnix::Event<>& shownBy) : shownBy(&shownBy) {}

    /// The screen's title label, or nullptr before it is built.
    virtual Quarnix::UI::BaseText* Title() const = 0;

    void OnStartShowing() override;
    void OnFinishShowing() override;

private:
    Quarnix::Event<>* shownBy;
};

}  // namespace Velomire::UI
