#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Velomire::App {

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
    /// Writes the trace as CSV rows "level,time,multiplier,gap,player_x" (see RaceSample), after that
    /// header line when `header` is set.
    void WriteTrace(std::FILE* file, bool header) const;
};

/// Follows one race of the player against the opponent for the bot's report: the duel frame by
/// frame until the opponent reaches the end of the track, and the lead and the player's speed as
/// the first wheel crosses the end.
class RaceRecorder {
public:
    /// Forgets the last race; a new one has started.
    void Start();
    /// The player's wheel has crossed the end of the track.
    void PlayerCrossed();
    /// The opponent's wheel has crossed the end of the track.
    void OpponentCrossed();
    /// Adds the duel `raceSeconds` after the start signal, while the opponent is short of the end.
    void Sample(float raceSeconds);
    /// The attempt as the race has left it: the level, the coins and the tile the wheel rests on
    /// now, and what was recorded (the trace moves into it).
    AttemptResult Finish(bool won, double raceSeconds);

private:
    /// Notes the lead the first time a wheel crosses the end in this race.
    void NoteFirstCrossing();
    static int RestingTileIndex();

    std::optional<double> leadMeters;
    std::optional<double> crossSpeed;
    std::vector<RaceSample> trace;
    bool traceClosed = false;
};

/// Where the bot's report goes as each attempt ends: one JSON line an attempt, and the traces as
/// CSV rows under one header; each flushed at once, so a run stopped half-way has reported every
/// attempt it finished.
class AttemptReport {
public:
    /// The JSON lines' file; nullptr for nowhere.
    void SetLines(std::FILE* file) { lines = file; }
    /// The traces' file; nullptr for nowhere.
    void SetTrace(std::FILE* file) { traceFile = file; }
    void Write(const AttemptResult& attempt);

private:
    std::FILE* lines = nullptr;
    std::FILE* traceFile = nullptr;
    bool traceHeaderWritten = false;
};

}  // namespace Velomire::App
