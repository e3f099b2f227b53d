#pragma once

#include "platform/analytics/AnalyticsParameter.h"

#include <string_view>

namespace Platform {

/// Reports named events to the analytics service. The program installs the outbox client, which
/// keeps every event in the player's database until a collector has taken it; tests install
/// RecordingAnalytics. Main thread only.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    /// Queues one event `name` (e.g. "level_start") with `params` in their order; returns at once.
    virtual void Report(std::string_view name, const AnalyticsParameters& params) = 0;
    /// Asks for the queued events to be sent now; returns at once, delivery runs elsewhere.
    virtual void Flush() = 0;

    /// The client the game uses; a do-nothing one until the program installs another.
    static AnalyticsClient& Get();
    /// Installs `client` (it must outlive its use); nullptr restores the do-nothing one.
    static void Set(AnalyticsClient* client);
};

}  // namespace Platform
