/*
 * Records one race at a time and turns it into a result that can be written as a JSON line and as
 * CSV rows. The recorder collects samples and crossings between Start and Finish, and reads level,
 * coins and tile from the game's managers only at Finish, so that call belongs before the next
 * level replaces them. The finished result then goes to the report, which writes to whichever
 * files are set.
 */
#include "app/BotReport.h"

#include "game/economy/CoinsManager.h"
#include "game/levels/GenerationManager.h"
#include "game/levels/LevelsManager.h"
#include "game/vehicles/Character.h"
#include "game/vehicles/FinishCoinCollectTile.h"
#include "game/vehicles/OpponentManager.h"
#include "game/vehicles/PlayerManager.h"

#include "platform/engine/SceneObject.h"
#include "platform/physics/RigidBody2D.h"

#include <cmath>
#include <utility>

namespace Velomire::App {

std::string AttemptResult::ToJsonLine() const {
    auto number = [](const std::optional<double>& value) -> std::string {
        // JSON has no NaN or infinity, so those become null just like a value never measured;
        // 3.456 becomes 3.46.
        if (!value || !std::isfinite(*value)) return "null";
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", *value);
        return text;
    };
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "{\"level\":%d,\"result\":\"%s\",\"coins_on_level\":%d,\"coins_total\":%d,\"race_time\":%.2f,"
                  "\"tile\":%d,\"lead_m\":%s,\"cross_speed\":%s}",
                  level, won ? "win" : "lose", coinsOnLevel, coinsTotal, raceTime, tile, number(leadMeters).c_str(),
                  number(crossSpeed).c_str());
    return buffer;
}

void AttemptResult::WriteTrace(std::FILE* file, bool header) const {
    if (header) std::fprintf(file, "level,time,multiplier,gap,player_x\n");
    for (const RaceSample& s : trace)
        std::fprintf(file, "%d,%.3f,%.4f,%.3f,%.3f\n", level, s.time, s.opponentMultiplier, s.gapMeters,
                     s.playerMeters);
}

// Reopens the trace as well as emptying it; otherwise a race whose trace was closed would leave
// the next one without samples.
void RaceRecorder::Start() {
    leadMeters.reset();
    crossSpeed.reset();
    trace.clear();
    traceClosed = false;
}

// The first crossing wins: with the player at 201.5 and the opponent at 198.0 the lead is 3.5, and
// the later crossing leaves it alone. If either wheel is missing, nothing is noted and a later
// crossing may still fill it in.
void RaceRecorder::NoteFirstCrossing() {
    if (leadMeters) return;
    Character* player = PlayerManager::GetPlayer();
    Character* opponent = OpponentManager::GetOpponent();
    if (player && opponent) leadMeters = player->GetPositionX() - opponent->GetPositionX();
}

void RaceRecorder::PlayerCrossed() {
    NoteFirstCrossing();
    Character* player = PlayerManager::GetPlayer();
    // Speed is the length of the whole velocity, vertical part included.
    if (auto* body = player ? player->GetComponent<Platform::RigidBody2D>() : nullptr)
        crossSpeed = body->GetLinearVelocity().Length();
}

void RaceRecorder::OpponentCrossed() { NoteFirstCrossing(); }

void RaceRecorder::Sample(float raceSeconds) {
    if (traceClosed) return;
    Character* player = PlayerManager::GetPlayer();
    Character* opponent = OpponentManager::GetOpponent();
    if (!player || !opponent) return;
    // Past the end the opponent brakes on the tiles; that is no longer its race pace.
    if (opponent->GetPositionX() > GenerationManager::GetLevelLength()) {
        // Closing is final for this race, even if the opponent's x later falls back under the
        // level length.
        traceClosed = true;
        return;
    }
    RaceSample sample;
    sample.time = raceSeconds;
    sample.opponentMultiplier = opponent->GetSpeedMutliplier();
    // The sign is opposite to leadMeters: here a positive value means the opponent is ahead.
    sample.gapMeters = opponent->GetPositionX() - player->GetPositionX();
    sample.playerMeters = player->GetPositionX();
    trace.push_back(sample);
}

AttemptResult RaceRecorder::Finish(bool won, double raceSeconds) {
    AttemptResult r;
    r.level = LevelsManager::GetLevel();
    r.won = won;
    r.coinsOnLevel = CoinsManager::GetCoinsCountOnLevel();
    r.coinsTotal = CoinsManager::GetCoinsCount();
    r.raceTime = raceSeconds;
    r.tile = RestingTileIndex();
    r.leadMeters = leadMeters;
    r.crossSpeed = crossSpeed;
    r.trace = std::move(trace);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    trace.clear();
    return r;
}

int RaceRecorder::RestingTileIndex() {
    Character* player = PlayerManager::GetPlayer();
    if (!player || !player->GetFinishCoinCollectTile()) return -1;
    // Tile k pays 600 + 50 k coins.
    return (player->GetFinishCoinCollectTile()->GetCoinsCount() - 600) / 50;
}

void AttemptReport::Write(const AttemptResult& attempt) {
    if (lines) {
        std::fprintf(lines, "%s\n", attempt.ToJsonLine().c_str());
        std::fflush(lines);
    }
    if (traceFile) {
        // The header goes out with the first traced attempt only, even if that trace is empty.
        attempt.WriteTrace(traceFile, !traceHeaderWritten);
        traceHeaderWritten = true;
        std::fflush(traceFile);
    }
}

}  // namespace Velomire::App
