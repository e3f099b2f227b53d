/*
 * Appends reports and flushes to one shared list, so their order relative to each other is kept,
 * while GetReports copies out just the reports and leaves the list untouched.
 */
#include "platform/analytics/RecordingAnalytics.h"

namespace Platform {

void RecordingAnalytics::Report(std::string_view name, const AnalyticsParameters& params) {
    calls.push_back({Call::Kind::Report, std::string(name), params});
}

void RecordingAnalytics::Flush() { calls.push_back({Call::Kind::Flush, {}, {}}); }

std::vector<RecordingAnalytics::Call> RecordingAnalytics::GetReports() const {
    std::vector<Call> reports;
    for (const Call& call : calls) {
        if (call.kind == Call::Kind::Report) reports.push_back(call);
    }
    return reports;
}

}  // namespace Platform
