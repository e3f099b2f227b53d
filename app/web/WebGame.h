#pragma once

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/DesktopControls.h"
#include "app/GameRuntime.h"

#include "platform/engine/ComponentQuery.h"
#include "platform/render/Camera.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Platform {
class Haptics;
class SdlAudio;
class SdlTextMeasurer;
class SdlWindow;
}  // namespace Platform

namespace Velomire::App {

/// The game in a web page: the same runtime as the desktop's, driven by the browser's animation
/// frames (emscripten_set_main_loop) instead of a blocking loop, drawing into the page's canvas
/// through SDL's WebGL renderer, with touch and mouse through SDL's events. The page passes the
/// query parameters as command-line switches (see web/shell.html); --headless there means "fast":
/// the bot plays as many frames as fit in each animation frame, on the fixed 1/60 s clock, and
/// the picture shows only now and then. The bot's JSON lines go to standard output, which the page
/// shows in the console and in <pre id="log">. Once the bot has played its attempts the game
/// ends as the desktop program does when its bot is done: the scene is torn down (a won level
/// counts then, as when a player quits on the result screen), the data folder is written back,
/// and the page says so; the next visit starts where the bot left off. A page being closed ends
/// the game the same way.
///
/// A result is kept at once: the coins it paid and, for a win, the level it advances to are in the
/// browser's storage before its screen is first shown (the game holds its frames while they are
/// written), so a page closed or killed on the result screen loses nothing. The level itself still
/// advances when the result screen is left, as on the desktop; until then a kept level number
/// (kKeptLevelKey) stands for it, and the next start applies it if the advance never came.
class WebGame {
public:
    explicit WebGame(Options options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    /// Starts the runtime and the window; false with one line in `error` when it cannot.
    bool Start(std::string& error);
    /// One animation frame: events, game frames, drawing. Nothing once the game has ended.
    void AnimationFrame();
    /// Ends the game: stops the animation frames, tears the scene down (its last writes commit)
    /// and writes the data folder back at once. Later calls do nothing.
    void End();
    /// Stops the animation frames where the game stands (a page going into the back/forward
    /// cache); Resume goes on from there, counting the time away as one short frame.
    void Pause();
    void Resume();

    /// The settings key holding the level count a kept win advances to.
    static constexpr const char* kKeptLevelKey = "levelKept";

    /// The game on the page, for the page's test and measuring hooks; null before Start.
    static WebGame* Running();
    /// The running game's runtime; null once it has ended.
    GameRuntime* GetRuntime() { return runtime.get(); }
    /// Frames drawn and presented so far.
    long long GetFramesDrawn() const { return framesDrawn; }
    /// Wall milliseconds the last animation frame spent in the game (frames and drawing).
    double GetLastFrameMilliseconds() const { return lastFrameMilliseconds; }
    /// 0 no bot, 1 playing, 2 finished its attempts, 3 stuck.
    int GetBotState() const;

private:
    void PlayFrame(double now);
    void BotFrames(double start);
    void Draw();
    /// After each game frame: a result that has just come in is written down and kept at once.
    void KeepNewResult(double now);
    /// Whether the game waits for a result's write-back before its next frame.
    bool HoldingForSave(double now);
    /// A win whose advance never came (the page was closed on its result screen) counts now.
    static void ApplyKeptLevel();

    Options options;
    std::unique_ptr<GameRuntime> runtime;
    std::unique_ptr<Platform::SdlWindow> window;
    Platform::ComponentQuery<Platform::Camera> cameras;
    std::unique_ptr<Platform::SdlTextMeasurer> measurer;
    std::unique_ptr<Platform::Haptics> haptics;
    // Opened after the first frame is on the page, as on the desktop.
    std::unique_ptr<Platform::SdlAudio> audio;
    std::unique_ptr<Autoplay> bot;
    /// The keyboard and game controllers, as on the desktop; none while a bot plays.
    std::unique_ptr<DesktopControls> controls;
    Autoplay::Progress botProgress = Autoplay::Progress::Playing;
    double lastFrameAt = 0.0;
    double lastFrameMilliseconds = 0.0;
    long long framesDrawn = 0;
    bool resultKept = false;
    double holdingSince = -1.0;
    bool paused = false;
};

}  // namespace Velomire::App
