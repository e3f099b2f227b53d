#pragma once

#include "platform/engine/Vector2.h"
#include "platform/sdl/SdlControls.h"

namespace Platform {
class EventSystem;
class Scene;
}  // namespace Platform

namespace Velomire {
class Touchpad;
}

namespace Velomire::UI {
class Garage;
class Lose;
class Settings;
class Splash;
class Start;
class Success;
}  // namespace Velomire::UI

namespace Velomire::App {

/// The desktop's keys, mouse wheel and game controllers, played into the game's own paths: their
/// scale change goes into the wheel's vertical input like a drag (taken once in total whatever
/// the frame rate), and a tap key or button presses where a finger would on the screen on show:
/// the touchpad on the start screen, the next (or retry) button on a result screen. Back closes
/// the garage or the settings strip when one is open and otherwise leaves the game; Close only
/// closes them.
class DesktopControls : public Platform::ControlSink {
public:
    /// With `backLeaves` off (the page, which the browser's own back or close leaves) Back only
    /// closes what is open, as Close does.
    explicit DesktopControls(Platform::Scene& scene, bool backLeaves = true);

    /// Adds a frame's scale change (a fraction of the wheel's whole range, grow positive) to the
    /// wheel's input. Nothing when 0, or when the scene has no player wheel.
    void ChangeScale(float scaleChange);
    void OnControl(Platform::Control control) override;

    /// The start screen is up and takes a tap: shown, the splash curtain gone, no countdown yet.
    bool StartReady() const;
    /// The settings strip is shown unfolded.
    bool SettingsOpen() const;

private:
    void Tap();
    void TapAt(Platform::Vector2 screenPoint);
    /// Folds an open settings strip as its gear would; false when it was not open.
    bool CloseSettings();
    /// Leaves an open garage as its back button would; false when it was not open.
    bool CloseGarage();

    Platform::Scene& scene;
    Platform::EventSystem* events = nullptr;
    UI::Splash* splash = nullptr;
    UI::Start* start = nullptr;
    UI::Success* success = nullptr;
    UI::Lose* lose = nullptr;
    UI::Settings* settings = nullptr;
    UI::Garage* garage = nullptr;
    Touchpad* touchpad = nullptr;
    bool backLeaves = true;
};

}  // namespace Velomire::App
