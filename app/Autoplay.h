#pragma once

#include "app/BotPerception.h"
#include "app/BotReport.h"
#include "app/BotStrategy.h"

#include "platform/engine/Vector2.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Platform {
class EventSystem;
}

namespace Quarnix::UI {
class ButtonColor;
}

namespace Velomire {
class InputManager;
class Touchpad;
}  // namespace Velomire

namespace Velomire::UI {
class Lose;
class Splash;
class Start;
class Success;
}  // namespace Velomire::UI

namespace Velomire::App {

class GameRuntime;

/// Plays level attempts headless the way a player would, through the interface's event system
/// like a finger on the glass: once the splash has lifted and the start screen shows, it presses
/// the touchpad, waits out the countdown, drags the wheel bigger or smaller, and once the result
/// screen's next button takes presses, presses it and waits for the splash to bring the next level.
class Autoplay {
public:
    /// Longest an attempt may race, in game seconds, before the bot gives up on it.
    static constexpr double kMaxRaceSeconds = 120.0;
    /// Longest the bot waits for a screen between races (the start screen, the countdown's end,
    /// the result's next button), in real seconds, before it reports the game as stuck.
    static constexpr double kMaxScreenWaitSeconds = 30.0;

    /// Runs after every frame the bot plays (to draw it, save it, pump a window); returning false
    /// ends play there, as a finished run.
    using AfterFrame = std::function<bool()>;
    /// Runs one frame of the game; the default is one headless frame of 1/60 s.
    using RunFrame = std::function<void()>;

    Autoplay(GameRuntime& runtime, std::unique_ptr<BotStrategy> strategy);
    ~Autoplay();

    /// Sets the after-frame hook; none (the default) keeps headless play free of any drawing.
    void SetAfterFrame(AfterFrame hook) { afterFrame = std::move(hook); }
    /// Sets how a frame is run: a window runs it on real time after taking its input.
    void SetRunFrame(RunFrame hook) { runFrame = std::move(hook); }
    /// Where each attempt's trace goes as the attempt ends, as CSV rows
    /// "level,time,multiplier,gap,player_x" (see RaceSample) under one header; nullptr (the default)
    /// for nowhere.
    void SetTraceOut(std::FILE* file) { report.SetTrace(file); }
    /// When on, each time the start screen is up the bot first buys, cheapest first, every look of
    /// the garage its coins cover, through the garage's shop as a tap on a card would. Off by default,
    /// so a bot's runs stay as they were.
    void SetShopping(bool on) { shopping = on; }

    /// Plays `attempts` attempts, writing one JSON line per attempt to `out`, each flushed as its
    /// attempt ends, so a run stopped half-way has reported every attempt it finished. Returns
    /// false if an attempt could not be finished (it is reported as lost and an error is logged).
    bool Play(int attempts, std::FILE* out);
    /// How play stands after a Step.
    enum class Progress { Playing, Finished, Stuck };
    /// Play in pieces, for loops that cannot block (a web page's animation frames): Begin once
    /// with where the lines go (false, with an error logged, when the scene has no interface to
    /// play through), then Step while it answers Playing; each Step runs one bot frame and one
    /// game frame. Stuck: an attempt could not be finished, or the game stopped answering.
    bool Begin(std::FILE* out);
    Progress Step(int attempts);
    const std::vector<AttemptResult>& GetResults() const { return results; }
    /// What the bot sees of the race right now: the wheel, and the road the game camera shows.
    BotView CurrentView() const;

private:
    enum class Phase { WaitingToStart, Countdown, Racing, Result };

    void OnGameStarted();
    void OnGameSucceed();
    void OnGameLosed();
    void OnPlayerReachedFinish();
    void OnOpponentReachedFinish();
    /// One frame of the bot; false once the game is stuck (an error has been logged).
    bool Frame();
    bool FindScreens();
    /// The next button of the result screen on show, or nullptr.
    Quarnix::UI::ButtonColor* ShownNextButton() const;
    bool StartScreenReady() const;
    /// Buys what SetShopping asks for; nothing without a garage.
    void Shop();
    void EnterPhase(Phase next);
    void Steer();
    void PressTouchpad();
    void ReleaseTouchpad();
    void DragTouchpad(float dy);
    /// Presses and lifts a finger at a screen point, as a tap.
    void Tap(Platform::Vector2 screenPoint);
    Platform::Vector2 TouchpadPoint() const;

    GameRuntime& runtime;
    std::unique_ptr<BotStrategy> strategy;
    AfterFrame afterFrame;
    RunFrame runFrame;
    AttemptReport report;
    RaceRecorder race;
    bool allFinished = true;
    std::vector<AttemptResult> results;
    bool shopping = false;
    BotPerception perception;
    Platform::EventSystem* events = nullptr;
    UI::Splash* splash = nullptr;
    UI::Start* start = nullptr;
    UI::Success* success = nullptr;
    UI::Lose* lose = nullptr;
    Touchpad* touchpad = nullptr;
    Phase phase = Phase::WaitingToStart;
    /// Real time at which the current phase began, and at which the start screen was first seen ready.
    double phaseStart = 0.0;
    double readySince = -1.0;
    double raceStart = 0.0;
    bool resultIn = false;
    bool resultWon = false;
    bool fingerDown = false;
    /// Where the bot's finger is on the screen, pixels.
    Platform::Vector2 fingerAt;
    /// The scale change of the drag made last frame, which the wheel has not taken yet.
    float inFlightScale = 0.0f;
};

}  // namespace Velomire::App
