#pragma once

#include "platform/analytics/AnalyticsClient.h"

#include <string>
#include <vector>

namespace Platform {

/// A client for tests: remembers every Report and Flush, in the order they came.
class RecordingAnalytics : public AnalyticsClient {
public:
    /// One call made on the client.
    struct Call {
        enum class Kind { Report, Flush };
        Kind kind = Kind::Report;
        /// The event's name; empty for a Flush.
        std::string name;
        /// The event's parameters; empty for a Flush.
        AnalyticsParameters params;

        bool operator==(const Call&) const = default;
    };

    /// Records the event with its parameters as given.
    void Report(std::string_view name, const AnalyticsParameters& params) override;
    /// Records the flush.
    void Flush() override;

    /// Every call since construction or the last Clear, oldest first.
    const std::vector<Call>& GetCalls() const { return calls; }
    /// Only the Report calls, oldest first.
    std::vector<Call> GetReports() const;
    /// Forgets every call recorded so far.
    void Clear() { calls.clear(); }

private:
    std::vector<Call> calls;
};

}  // namespace Platform
