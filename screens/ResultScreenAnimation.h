#pragma once

namespace Quarnix::Core {
class Base;
}
namespace Quarnix::UI {
class BaseText;
class ButtonColor;
}  // namespace Quarnix::UI

namespace Velomire::UI {

class TextWithImage;

/// The entrance both result screens run, Success and Lose alike: the game dims to half opacity,
/// the title pops in, then the coin line, then the next button, which takes presses only once its
/// own entrance is over (showTime + 1.1 s after the start of showing).
class ResultScreenAnimation {
public:
    /// The parts of one result screen.
    struct Parts {
        Quarnix::Core::Base* background = nullptr;
        Quarnix::UI::BaseText* title = nullptr;
        Quarnix::Core::Base* infoHolder = nullptr;
        TextWithImage* coinsCountText = nullptr;
        Quarnix::UI::ButtonColor* nextButton = nullptr;
    };

    /// Seconds after the end of showing at which the next button starts growing.
    static constexpr float ButtonDelay = 0.8f;
    /// Seconds the next button takes to grow.
    static constexpr float ButtonTime = 0.3f;

    ResultScreenAnimation() = delete;

    /// At the start of showing: everything invisible; the button's entrance is scheduled for
    /// showTime + ButtonDelay from now.
    static void StartShowing(const Parts& parts, float showTime);
    /// At the end of showing: dimming, title and coin line (with "x" and the level's coins).
    static void FinishShowing(const Parts& parts);
};

}  // namespace Velomire::UI
