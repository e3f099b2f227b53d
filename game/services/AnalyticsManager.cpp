/*
 * Turns race events into analytics reports. The start handler bumps the stored start counter
 * before building its parameters, and both result handlers meet in ReportFinish, which adds the
 * outcome to that same base set. OnUpdate gathers the racing time sent with each finish, reading
 * the race flags from GameManager.
 */
#include "game/services/AnalyticsManager.h"

#include "game/flow/GameManager.h"
#include "game/levels/LevelsManager.h"
#include "game/race/ProgressManager.h"

#include "framework/events/Events.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/engine/Scene.h"
#include "platform/storage/PlayerSettings.h"

#include <cstdint>
#include <string>

namespace Velomire {

using Platform::AnalyticsClient;
using Platform::AnalyticsParameters;
using Quarnix::Callback;
using Quarnix::Events;

void AnalyticsManager::OnCreate() {
    elapsedTime = 0.0f;
    Events::GameStarted += Callback<>::Bind<&AnalyticsManager::OnGameStarted>(this);
    Events::GameLosed += Callback<>::Bind<&AnalyticsManager::OnGameLose>(this);
    Events::GameSucceed += Callback<>::Bind<&AnalyticsManager::OnGameSuccess>(this);
}

void AnalyticsManager::OnDestroy() {
    // The callbacks are bound to this object, so each one added in OnCreate has to be taken off
    // here, or an event raised later would call into a destroyed component.
    Events::GameStarted -= Callback<>::Bind<&AnalyticsManager::OnGameStarted>(this);
    Events::GameLosed -= Callback<>::Bind<&AnalyticsManager::OnGameLose>(this);
    Events::GameSucceed -= Callback<>::Bind<&AnalyticsManager::OnGameSuccess>(this);
}

void AnalyticsManager::OnUpdate() {
    if (GameManager::IsGameStarted() && !GameManager::IsGameSucceed() && !GameManager::IsGameLosed()) {
        elapsedTime += GetScene().GetTime().deltaTime;
    }
}

int AnalyticsManager::GetLevelCount() { return Platform::PlayerSettings::GetInt(LevelCountKey, 0); }

AnalyticsParameters AnalyticsManager::GetBaseParameters() {
    // C++ division and remainder truncate towards zero, as the folding asks.
    const int level = LevelsManager::GetLevel();
    // Levels count from 1, so they are shifted to 0 before folding and back after. Level 15 gives
    // number 15, loop 1; level 16 gives number 1, loop 2.
    const std::int32_t levelNumber = (level - 1) % LevelCount + 1;
    const std::int32_t levelLoop = (level - 1) / LevelCount + 1;
    return {
        {"level_number", levelNumber},
        {"level_name", "level_" + std::to_string(levelNumber)},
        {"level_count", GetLevelCount()},
        {"level_diff", std::string("normal")},
        {"level_loop", levelLoop},
        {"level_random", 0},
        {"level_type", std::string("normal")},
    };
}

void AnalyticsManager::OnGameStarted() {
    Platform::PlayerSettings::AddInt(LevelCountKey, 1);
    AnalyticsClient::Get().Report("level_start", GetBaseParameters());
    AnalyticsClient::Get().Flush();
}

void AnalyticsManager::OnGameLose() {
    // ProgressManager caps the fraction at 1, so this never exceeds 100. The cast drops the
    // remainder: 0.876 is reported as 87.
    ReportFinish("lose", static_cast<int>(ProgressManager::GetOpponentProgress() * 100.0f));
}

void AnalyticsManager::OnGameSuccess() { ReportFinish("win", 100); }

void AnalyticsManager::ReportFinish(const char* result, int progress) {
    AnalyticsParameters params = GetBaseParameters();
    params.push_back({"result", std::string(result)});
    // Whole seconds, with the fraction dropped: 42.9 is sent as 42.
    params.push_back({"time", static_cast<std::int32_t>(elapsedTime)});
    params.push_back({"progress", progress});
    params.push_back({"continue", 0});
    AnalyticsClient::Get().Report("level_finish", params);
    AnalyticsClient::Get().Flush();
}

}  // namespace Velomire
