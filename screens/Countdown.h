#pragma once

#include "framework/ui/CanvasElement.h"

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Quarnix::UI {
class BaseText;
}

namespace Velomire::UI {

/// Counts "3", "2", "1", "Go!" after the first touch of a level, asking for a haptic tick at the
/// peak of each beat, and at the peak of "Go!" asks the game flow to start the race: the only
/// raiser of RequestGameStart. Each beat grows the label from scale 0 to `scale` and shrinks it
/// back; the text changes while the label is at scale 0. The race starts
/// showTime + 4 × increaseTime + 3 × decreaseTime after the first touch.
class Countdown : public Quarnix::UI::CanvasElement {
public:
    /// The label that shows the beats; its scale is animated.
    Quarnix::UI::BaseText* countdownText = nullptr;
    /// Scale the label grows to at each beat. Usually 1.2.
    float scale = 1.0f;
    /// Seconds of each grow. Usually 0.35.
    float increaseTime = 0.0f;
    Platform::Ease increaseEase = Platform::Ease::Linear;
    /// Seconds of each shrink. Usually 0.42.
    float decreaseTime = 0.0f;
    Platform::Ease decreaseEase = Platform::Ease::Linear;

    /// CountdownStarted shows.
    void Subscribe() override;
    void Unsubscribe() override;

protected:
    /// "3", invisible at scale 0, during the screen's showTime.
    void OnStartShowing() override;
    /// Runs the four beats, then hides the screen.
    void OnFinishShowing() override;

private:
    Platform::Tween Grow();
    Platform::Tween Shrink();
};

}  // namespace Velomire::UI
