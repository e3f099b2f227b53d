#pragma once

#include "framework/ui/CanvasElement.h"

#include <string>

namespace Platform {
class Text;
}

namespace Velomire::UI {

/// The waiting screen of a freshly reset level: "LEVEL {0}" with the current level number, shown
/// from every PreReset until the first touch starts the countdown (the touch itself goes to the
/// game flow through the touchpad).
class Start : public Quarnix::UI::CanvasElement {
public:
    /// The caption's pattern; {0} stands for the level number.
    static constexpr const char* LevelFormat = "LEVEL {0}";

    /// Shows the level caption.
    Platform::Text* levelText = nullptr;

    /// PreReset shows, CountdownStarted hides.
    void Subscribe() override;
    void Unsubscribe() override;

    /// "LEVEL 7" for 7: LevelFormat with {0} replaced by the plain decimal form of `level`.
    static std::string FormatLevel(int level);

protected:
    /// Writes the caption for LevelsManager::GetLevel().
    void OnStartShowing() override;
};

}  // namespace Velomire::UI
