#pragma once

#include "app/BotStrategy.h"

#include "platform/engine/Vector2.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {
class EventSystem;
struct Vector3;
}  // namespace Platform

namespace Quarnix::UI {
class ButtonColor;
}

namespace Velomire {
class InputManager;
class LevelRoadBlock;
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

/// The duel at one frame of a race: how hard the opponent is driven and where it is.
struct RaceSample {
    /// Game seconds since the start signal.
    float time = 0.0f;
    /// The opponent's speed multiplier.
    float opponentMultiplier = 0.0f;
    /// Opponent x minus player x, in metres: positive while the opponent is ahead.
    float gapMeters = 0.0f;
    /// How far the player has come along the track, in metres.
    float playerMeters = 0.0f;
};

/// One finished level attempt, as the bot reports it.
struct AttemptResult {
    int level = 0;
    bool won = false;
    int coinsOnLevel = 0;
    int coinsTotal = 0;
    /// Game seconds from the start signal to the result.
    double raceTime = 0.0;
    /// Index 0..20 of the finish tile the wheel rested on; -1 when it never reached one.
    int tile = -1;
    /// Player x minus opponent x, in metres, at the moment the first wheel crossed the end of the
    /// track: positive when the player led. Absent when neither crossed (an abandoned race).
    std::optional<double> leadMeters;
    /// The player's speed in m/s as it crossed the end; absent when it never crossed.
    std::optional<double> crossSpeed;
    /// Every frame from the start signal until the opponent reached the end of the track (or the
    /// result came first); not part of the JSON line.
    std::vector<RaceSample> trace;

    /// {"level":L,"result":"win"|"lose","coins_on_level":C,"coins_total":T,"race_time":S,"tile":K,
    ///  "lead_m":M,"cross_speed":V}; a value never measured is written as null.
    std::string ToJsonLine() const;
};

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
    /// "level,time,multiplier,gap" (see RaceSample) under one header; nullptr (the default) for nowhere.
    void SetTraceOut(std::FILE* file) { traceOut = file; }
    /// When on, each time the start screen is up the bot first buys, cheapest first, every look of
    /// the garage its coins cover, through the garage's shop as a tap on a card would. Off by default,
    /// so a bot's runs stay as they were.
    void SetShopping(bool on) { shopping = on; }
    /// Writes the header and rows of one attempt's trace.
    static void WriteTrace(const AttemptResult& attempt, std::FILE* file, bool header);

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
    /// Notes the lead the first time a wheel crosses the end in this race.
    void NoteFirstCrossing();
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
    /// The size the road asks for at world x, read only where that road is on screen.
    float FavouredScaleAt(float worldX) const;
    static float RoadHeightAt(const LevelRoadBlock& block, float worldX);
    /// Whether the game camera shows a world point, as it frames the race right now.
    static bool OnScreen(Platform::Vector3 world);
    /// World x of the furthest road ahead of the wheel that the camera shows without a break.
    float ViewAheadX(float wheelX) const;
    /// The active block whose road runs through world x, or nullptr.
    const LevelRoadBlock* BlockAt(float worldX) const;
    void PressTouchpad();
    void ReleaseTouchpad();
    void DragTouchpad(float dy);
    /// Presses and lifts a finger at a screen point, as a tap.
    void Tap(Platform::Vector2 screenPoint);
    Platform::Vector2 TouchpadPoint() const;
    int RestingTileIndex() const;
    /// Adds this frame to the race's trace while the opponent is still short of the end.
    void SampleRace();

    GameRuntime& runtime;
    std::unique_ptr<BotStrategy> strategy;
    AfterFrame afterFrame;
    RunFrame runFrame;
    std::FILE* out = nullptr;
    bool allFinished = true;
    std::vector<AttemptResult> results;
    std::optional<double> leadMeters;
    std::optional<double> crossSpeed;
    std::vector<RaceSample> trace;
    bool traceClosed = false;
    std::FILE* traceOut = nullptr;
    bool shopping = false;
    bool traceHeaderWritten = false;
    std::vector<LevelRoadBlock*> blocks;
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
