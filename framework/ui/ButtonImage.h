#pragma once

#include "framework/ui/BaseButton.h"

#include <string>

namespace Quarnix::UI {

/// A button that swaps its target's sprite while pressed, at once.
class ButtonImage : public BaseButton {
public:
    /// Sprite name of the target at rest. Set in the scene.
    std::string normalImage;
    /// Sprite name of the target while pressed. Set in the scene.
    std::string pressedImage;

protected:
    /// Puts normalImage on the target.
    void OnCreate() override;
    /// Shows pressedImage.
    void AnimatePress() override;
    /// Shows normalImage.
    void AnimateUnpress() override;
};

}  // namespace Quarnix::UI
