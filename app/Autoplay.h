#pragma once

#include "app/BotStrategy.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Velomire {
class InputManager;
class LevelRoadBlock;
}  // namespace Velomire

namespace Velomire::App {

class GameRuntime;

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

    /// {"level":L,"result":"win"|"lose","coins_on_level":C,"coins_total":T,"race_time":S,"tile":K}
    std::string ToJsonLine() const;
};

/// Plays level attempts headless the way a player would: presses the touch area to start, waits
/// out the countdown, drags the wheel bigger or smaller through the touchpad like a finger, and
/// asks for the next level once the result is in.
class Autoplay {
public:
    /// Longest an attempt may race, in game seconds, before the bot gives up on it.
    static constexpr double kMaxRaceSeconds = 120.0;

    Autoplay(GameRuntime& runtime, std::unique_ptr<BotStrategy> strategy);
    ~Autoplay();

    /// Plays `attempts` attempts, writing one JSON line per attempt to `out`. Returns false if
    /// an attempt could not be finished (it is reported as lost and an error is logged).
    bool Play(int attempts, std::FILE* out);
    const std::vector<AttemptResult>& GetResults() const { return results; }

private:
    enum class Phase { WaitingToStart, Countdown, Racing, Result };

    void OnRequestSplash();
    void OnGameStarted();
    void OnGameSucceed();
    void OnGameLosed();
    void Frame();
    void Steer();
    float FavouredScaleAt(float worldX) const;
    void PressTouchpad();
    void ReleaseTouchpad();
    void DragTouchpad(float dy);
    int RestingTileIndex() const;

    GameRuntime& runtime;
    std::unique_ptr<BotStrategy> strategy;
    std::vector<AttemptResult> results;
    std::vector<LevelRoadBlock*> blocks;
    InputManager* input = nullptr;
    Phase phase = Phase::WaitingToStart;
    double phaseStart = 0.0;
    double raceStart = 0.0;
    bool resultIn = false;
    bool resultWon = false;
    bool resetRequested = false;
    bool fingerDown = false;
    float lastDrag = 0.0f;
    int jitter = 1;
};

}  // namespace Velomire::App
