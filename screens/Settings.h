#pragma once

#include "framework/core/Base.h"
#include "framework/ui/CanvasElement.h"

#include <string>

namespace Platform {
class Image;
}

namespace Velomire::UI {

/// The small foldable panel shown while a freshly reset level waits for its first touch: a gear
/// that unfolds a strip holding the haptics switch and, below it, the sound switch. Always shown
/// folded; every gear click asks for a haptic pulse (an unfolding one twice), and each switch
/// flips its stored setting and shows its state with one of two icons. The sound switch is built
/// and animated like the haptics one and pops in and out with it.
class Settings : public Quarnix::UI::CanvasElement {
public:
    /// Length of a whole fold or unfold; each of its steps lasts half of it. 0.3 s.
    static constexpr float FoldTime = 0.3f;

    /// The panel's background strip; its height is animated.
    Quarnix::Core::Base* visualHolder = nullptr;
    /// The gear; it turns by 90 degrees when the panel unfolds.
    Quarnix::Core::Base* settingsButton = nullptr;
    /// The haptics toggle; it pops in and out.
    Quarnix::Core::Base* hapticButton = nullptr;
    /// Strip height folded, canvas units.
    float visualFoldHeight = 0.0f;
    /// Strip height unfolded, canvas units.
    float visualUnfoldHeight = 0.0f;
    /// Shows the haptics state.
    Platform::Image* hapticImage = nullptr;
    /// Sprite while haptics are on.
    std::string hapticEnabled;
    /// Sprite while haptics are off.
    std::string hapticDisabled;
    /// The sound toggle; it pops in and out with the haptics toggle.
    Quarnix::Core::Base* soundButton = nullptr;
    /// Shows the sound state.
    Platform::Image* soundImage = nullptr;
    /// Sprite while sound is on.
    std::string soundEnabled;
    /// Sprite while sound is off.
    std::string soundDisabled;
    /// Whether the panel is folded (or folding).
    bool isFolded = true;

    /// Reset shows, CountdownStarted hides.
    void Subscribe() override;
    void Unsubscribe() override;

    /// The gear's click: unfolds a folded panel, folds an unfolded one, then asks for a pulse.
    void OnSettingsClicked();
    /// The toggle's click: flips haptics, then shows the new state.
    void OnHapticClicked();
    /// The sound toggle's click: flips sound, then shows the new state.
    void OnSoundClicked();

protected:
    /// Folded at once: icons refreshed, strip at visualFoldHeight, gear at 0 degrees, toggles at scale 0.
    void OnStartShowing() override;

private:
    void Fold();
    void Unfold();
    void RefreshIcon();
};

}  // namespace Velomire::UI
