#pragma once

#include "platform/analytics/AnalyticsParameter.h"
#include "platform/engine/Component.h"

#include <string_view>

namespace Velomire {

/// Reports the start and the end of every race to the analytics service, keeps the persisted
/// count of race starts and measures the time spent racing. Each report is followed at once by
/// a request to send the buffered events. One per game scene.
class AnalyticsManager : public Platform::Component {
public:
    /// Distinct levels before the level sequence repeats; folds the level number. 15.
    static constexpr int LevelCount = 15;
    /// Settings-store key of the number of races started since installation.
    static constexpr std::string_view LevelCountKey = "startCount";

    /// Racing time summed over every race since the component was created, seconds; it grows only
    /// while a race is started and neither won nor lost, and nothing zeroes it between races.
    float elapsedTime = 0.0f;

protected:
    /// Zeroes elapsedTime and subscribes to GameStarted, GameLosed and GameSucceed, in that order.
    void OnCreate() override;
    /// Unsubscribes the three handlers.
    void OnDestroy() override;
    /// Adds the frame's scaled time to elapsedTime while the race runs.
    void OnUpdate() override;

private:
    /// The stored start counter, 0 when absent.
    static int GetLevelCount();
    /// level_number, level_name, level_count, level_diff, level_loop, level_random, level_type.
    Platform::AnalyticsParameters GetBaseParameters();
    /// Counts the start (so it is counted in its own report), reports "level_start", flushes.
    void OnGameStarted();
    /// Reports "level_finish" with result "lose" and the opponent's progress, flushes.
    void OnGameLose();
    /// Reports "level_finish" with result "win" and progress 100, flushes.
    void OnGameSuccess();
    void ReportFinish(const char* result, int progress);
};

}  // namespace Velomire
