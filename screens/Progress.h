#pragma once

#include "framework/ui/CanvasElement.h"

namespace Velomire::UI {

/// The screen that carries the ProgressBar: shown from the start of the countdown until the
/// player's wheel reaches the finish, hidden on every reset.
class Progress : public Quarnix::UI::CanvasElement {
public:
    /// Reset and PlayerReachedFinish hide, CountdownStarted shows.
    void Subscribe() override;
    void Unsubscribe() override;
};

}  // namespace Velomire::UI
