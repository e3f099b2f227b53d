#pragma once

#include "platform/analytics/AnalyticsClient.h"

namespace Platform {

/// The client in place before the program installs one (tools, tests that do not look): every
/// event is dropped, so nothing outside a test's own folder is ever written.
class NullAnalytics : public AnalyticsClient {
public:
    void Report(std::string_view, const AnalyticsParameters&) override {}
    void Flush() override {}
};

}  // namespace Platform
