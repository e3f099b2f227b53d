#include "platform/analytics/AnalyticsClient.h"

#include "platform/analytics/NullAnalytics.h"

namespace Platform {

namespace {

struct AnalyticsState {
    NullAnalytics fallback;
    AnalyticsClient* current = nullptr;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

}  // namespace

AnalyticsClient& AnalyticsClient::Get() {
    AnalyticsState& s = State();
    return s.current ? *s.current : s.fallback;
}

void AnalyticsClient::Set(AnalyticsClient* client) { State().current = client; }

}  // namespace Platform
