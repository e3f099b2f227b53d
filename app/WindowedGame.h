#pragma once

#include "app/CommandLine.h"

#include "platform/engine/Vector2.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Platform {
class Scene;
}

namespace Velomire::App {

class GameRuntime;

/// Plays a started game in a real window: pumps the window's input into the UI event system,
/// runs one loop frame per displayed frame on real time, draws and presents. With a screenshot
/// asked for, it runs on the fixed 1/60 s clock instead and saves a PNG at the asked moment; with
/// a bot asked for too, the bot plays the frames and each one is drawn the same way; a
/// moment after its last attempt finds that attempt's result screen left standing. With
/// --quit-after-frames N it closes after the N-th presented frame. Game controllers and haptic
/// devices are looked for only once the first frame is on screen: scanning them must not hold up
/// the window. A player's keys, mouse wheel and controllers play through DesktopControls; while
/// a bot plays they only leave (Escape) or toggle fullscreen.
class WindowedGame {
public:
    /// How the window runs, beyond what the command line asks.
    struct Def {
        /// SDL video driver, e.g. "dummy" for runs without a display; empty lets SDL choose.
        std::string videoDriver;
        /// Window size in screen points, e.g. 540 × 960; scripted sessions draw smaller to run fast.
        int width = 540;
        int height = 960;
        /// Top-left corner on the screen in points, e.g. 40 × 40, for presses at known places; absent centres.
        std::optional<int> x;
        std::optional<int> y;
        /// Draws with SDL's software renderer, never loading the GPU driver (sanitizer runs).
        bool softwareRenderer = false;
        /// Starts the window hidden (always so while capturing a screenshot).
        bool hidden = false;
        /// Runs on the fixed 1/60 s clock instead of real time (always so while capturing).
        bool fixedClock = false;
        /// The fixed clock's frame, seconds, e.g. 1/30 for a slow display; captures keep 1/60.
        float fixedFrame = 1.0f / 60.0f;
        /// Opens fullscreen on the desktop's resolution.
        bool fullscreen = false;
        /// Keeps the window's last size and fullscreen state in the player's settings when it
        /// closes, for the next start (the player's own window; scripted sessions leave them be).
        bool keepPlacement = false;
    };
    /// Keys of the player's settings that keep the window for the next start.
    static constexpr const char* kWidthKey = "windowWidth";
    static constexpr const char* kHeightKey = "windowHeight";
    static constexpr const char* kFullscreenKey = "windowFullscreen";

    /// The window the player's options ask for: --window's size, else the one kept from the last
    /// run, else 540 × 960; fullscreen with --fullscreen, or when the last run closed so and no
    /// --window was given. A kept value that is out of range or damaged is passed over, and a
    /// --screenshot capture takes no kept value.
    static Def PlayersWindow(const Options& options);
    /// Runs after every drawn frame, before it is presented; returning false closes the window.
    using AfterFrame = std::function<bool()>;

    /// A window as the command line asks for it.
    explicit WindowedGame(GameRuntime& runtime);
    WindowedGame(GameRuntime& runtime, Def def);

    /// Sets the after-frame hook: scripted sessions look and press through the window's pointer sink here.
    void SetAfterFrame(AfterFrame hook) { afterFrame = std::move(hook); }
    /// Runs until the window closes (or the screenshot is taken, or the bot has played its
    /// levels); returns the exit code.
    int Run();

private:
    /// Presses the --tap presses whose time has come, from index `next` on.
    void PressDueTaps(Platform::Scene& scene, Platform::Vector2 screenSize, std::size_t& next) const;

    GameRuntime& runtime;
    Def def;
    AfterFrame afterFrame;
};

}  // namespace Velomire::App
