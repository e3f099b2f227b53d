#pragma once

#include "framework/ui/BaseButton.h"

namespace Quarnix::UI {

/// A button whose target shrinks to 0.8 while pressed and grows back to 1, over 0.1 s each way.
/// Each press or release starts from the current scale, so quick presses never go below 0.8.
class ButtonScale : public BaseButton {
protected:
    /// Scales the target to 0.8 over 0.1 s.
    void AnimatePress() override;
    /// Scales the target back to 1 over 0.1 s.
    void AnimateUnpress() override;
};

}  // namespace Quarnix::UI
