#pragma once

#include "framework/core/Base.h"

#include "platform/tween/Ease.h"

namespace Velomire::UI {

/// A looping hint: a finger image sliding from leftX to rightX and back for as long as it is
/// enabled, starting again from leftX every time it is enabled.
class SwipeLeftRightFinger : public Quarnix::Core::Base {
public:
    /// The two anchored x positions of the hint, canvas units.
    float leftX = 0.0f;
    float rightX = 0.0f;
    /// Seconds of each slide. Usually 0.6.
    float time = 0.0f;
    /// Easing of each slide.
    Platform::Ease ease = Platform::Ease::Linear;

protected:
    /// Jumps to leftX and starts the endless slide.
    void OnEnable() override;
};

}  // namespace Velomire::UI
