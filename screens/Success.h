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

    /// GamePostSucceed shows, PreReset hides.
    void Subscribe() override;
    void Unsubscribe() override;

    /// Raises ResetAvailable, then RequestReset.
    void OnNextClick();

protected:
    void OnStartShowing() override;
    void OnFinishShowing() override;
};

}  // namespace Velomire::UI
