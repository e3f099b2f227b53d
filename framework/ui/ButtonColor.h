#pragma once

#include "framework/ui/BaseButton.h"

#include "platform/engine/Color.h"

namespace Quarnix::UI {

/// A button that tints its target while pressed, over 0.2 s each way, and shows its normal
/// colour again every time it is enabled (so one switched off mid-press never stays tinted).
class ButtonColor : public BaseButton {
public:
    /// The target's colour while pressed. Default RGBA (200/255, 200/255, 200/255, 1).
    Platform::Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    /// The target's colour at rest: its colour when the button is created.
    Platform::Color normalColor;

protected:
    /// Captures normalColor from the target.
    void OnCreate() override;
    /// Puts normalColor back on the target.
    void OnEnable() override;
    /// Tints the target to pressedColor over 0.2 s.
    void AnimatePress() override;
    /// Tints the target back to normalColor over 0.2 s.
    void AnimateUnpress() override;
};

}  // namespace Quarnix::UI
