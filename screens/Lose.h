#pragma once

#include "screens/ResultScreen.h"

namespace Velomire::UI {

/// The result screen after a lost race, shown by GamePostLosed.
class Lose : public ResultScreen {
public:
    Lose();

    /// The title label.
    Quarnix::UI::BaseText* loseText = nullptr;

protected:
    Quarnix::UI::BaseText* Title() const override { return loseText; }
};

}  // namespace Velomire::UI
