#pragma once

namespace Platform {
class Canvas;
class Scene;
class SceneObject;
}  // namespace Platform

namespace Quarnix::UI {
class CanvasManager;
}

namespace Velomire {
class Touchpad;
}

namespace Velomire::UI {

class Coins;
class Countdown;
class DragHint;
class Game;
class Garage;
class Lose;
class Progress;
class RivalMarker;
class ProgressBar;
class Settings;
class Splash;
class Start;
class Success;
class SwipeLeftRightFinger;
struct ScreenSettings;

/// What BuildScreens made, for whoever drives the game from outside (bots, tests).
struct Screens {
    Platform::SceneObject* canvasObject = nullptr;
    Platform::Canvas* canvas = nullptr;
    Quarnix::UI::CanvasManager* canvasManager = nullptr;
    /// The scene's touchpad, moved to the bottom of the canvas.
    Touchpad* touchpad = nullptr;
    Game* game = nullptr;
    RivalMarker* rivalMarker = nullptr;
    DragHint* dragHint = nullptr;
    Progress* progress = nullptr;
    ProgressBar* progressBar = nullptr;
    Coins* coins = nullptr;
    Start* start = nullptr;
    SwipeLeftRightFinger* finger = nullptr;
    Settings* settings = nullptr;
    /// The garage; nullptr when the content has no looks (no garage.json).
    Garage* garage = nullptr;
    Countdown* countdown = nullptr;
    Success* success = nullptr;
    Lose* lose = nullptr;
    Splash* splash = nullptr;
};

/// Builds the game's interface under `parent`, the way the scene would have saved it:
///
///     Canvas          Canvas (1080×1920 reference), CanvasManager
///       Touchpad      the scene's Touchpad, moved here onto a full-screen image: it takes the
///                     presses nothing above it takes
///       Game          in-game screen
///       Progress      progress bar at the top (level numbers, player and opponent markers)
///       Coins         coin counter at the top right
///       Start         "LEVEL {0}", a tap hint and the finger hint
///       Settings      gear and haptics toggle at the top left
///       Garage        looks bought with coins, opened by the start screen's "GARAGE" button
///                     (only when the content has garage.json)
///       Countdown     "3", "2", "1", "Go!"
///       Success       result screen after a win ("SuccessNextButton")
///       Lose          result screen after a loss ("LoseNextButton")
///       Splash        opaque curtain, drawn above everything
///
/// Later siblings are drawn above earlier ones and take presses first. The canvas is built
/// switched off and each screen hidden, with every field set, and the canvas is switched on at the
/// end: once `parent` is active the canvas manager creates, subscribes and hides each screen in
/// turn. The scene must already hold its Touchpad (found among inactive objects too); without one
/// it is a set-up error (std::runtime_error).
Screens BuildScreens(Platform::Scene& scene, Platform::SceneObject& parent, const ScreenSettings& settings);
/// The same with the one ScreenSettings of the scene's resources; content without one is a set-up
/// error (std::runtime_error naming screens.json).
Screens BuildScreens(Platform::Scene& scene, Platform::SceneObject& parent);

}  // namespace Velomire::UI
