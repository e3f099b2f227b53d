/*
 * Keeps the process-wide analytics client in one function-local locator, built on the first call,
 * to which both the lookup and the installation go.
 */
#include "platform/analytics/AnalyticsClient.h"

#include "platform/analytics/NullAnalytics.h"
#include "platform/engine/ServiceLocator.h"

namespace Platform {

namespace {

ServiceLocator<AnalyticsClient, NullAnalytics>& Locator() {
    static ServiceLocator<AnalyticsClient, NullAnalytics> locator;
    return locator;
}

}  // namespace

AnalyticsClient& AnalyticsClient::Get() { return Locator().Get(); }

void AnalyticsClient::Set(AnalyticsClient* client) { Locator().Set(client); }

}  // namespace Platform
