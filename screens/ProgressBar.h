#pragma once

#include "framework/core/Base.h"

namespace Platform {
class Text;
}

namespace Velomire::UI {

/// The race's progress bar, a child of the Progress screen: the current and the next level number
/// at its ends and two markers, the player's and the opponent's, moved along it every frame from
/// the race progress (0 at the start, 1 at the end of the track). Each time it is enabled it
/// slides in from above: anchored y from 80 to -230 over 0.5 s, OutBack.
class ProgressBar : public Quarnix::Core::Base {
public:
    /// Anchored y the bar starts its slide from, canvas units.
    static constexpr float SlideFromY = 80.0f;
    /// Anchored y the bar settles at, canvas units.
    static constexpr float SlideToY = -230.0f;
    /// Seconds of the slide.
    static constexpr float SlideTime = 0.5f;

    /// Marker of the player's wheel.
    Quarnix::Core::Base* playerProgressMarker = nullptr;
    /// Marker of the opponent's wheel.
    Quarnix::Core::Base* opponentProgressMarker = nullptr;
    /// Anchored x of a marker at progress 0, canvas units. Usually -300.
    float startOffset = 0.0f;
    /// Distance a marker travels from progress 0 to progress 1, canvas units. Usually 600.
    float progressWidth = 0.0f;
    /// The current level number.
    Platform::Text* currentLevelText = nullptr;
    /// The next level number.
    Platform::Text* nextLevelText = nullptr;

protected:
    /// Writes the level numbers and starts the slide.
    void OnEnable() override;
    /// Places both markers.
    void OnUpdate() override;
};

}  // namespace Velomire::UI
